"""Splits a plain Allegro datafile into its objects and writes one from objects, so that
an object grabbed by `dat` into a file of its own can be put into any slot of another.

An object here is its bytes as they stand in the file: its properties ("prop", type,
size, text), then its type, its two chunk sizes and its payload.
"""
import struct

PLAIN_MAGIC = b"slh.ALL."
HEADER_BYTES = len(PLAIN_MAGIC) + 4
PROPERTY_MAGIC = b"prop"


def _long(data, at):
    return struct.unpack(">i", data[at:at + 4])[0]


def read_objects(data):
    """The objects of a plain datafile, in slot order."""
    if data[:len(PLAIN_MAGIC)] != PLAIN_MAGIC:
        raise ValueError("not a plain (uncompressed) datafile")
    count = _long(data, len(PLAIN_MAGIC))
    objects, at = [], HEADER_BYTES
    for _ in range(count):
        start = at
        while data[at:at + 4] == PROPERTY_MAGIC:
            at += 12 + _long(data, at + 8)
        # The chunk's size in the file, then its size unpacked, negative when packed.
        size = _long(data, at + 4)
        if size < 0 or _long(data, at + 8) < 0:
            raise ValueError("object %d is packed" % len(objects))
        at += 12 + size
        if at > len(data):
            raise ValueError("object %d runs past the end" % len(objects))
        objects.append(data[start:at])
    return objects


def write_objects(objects):
    return PLAIN_MAGIC + struct.pack(">i", len(objects)) + b"".join(objects)


def new_object(kind, name, payload):
    """An object of type kind (four bytes) named name, its payload stored unpacked."""
    prop = PROPERTY_MAGIC + b"NAME" + struct.pack(">i", len(name)) + name
    return prop + kind + struct.pack(">ii", len(payload), len(payload)) + payload


def nested_object(name, objects):
    """A nested datafile object named name, holding these objects."""
    return new_object(b"FILE", name, struct.pack(">i", len(objects)) + b"".join(objects))


def payload_start(obj):
    """Where the payload begins within the object's bytes."""
    at = 0
    while obj[at:at + 4] == PROPERTY_MAGIC:
        at += 12 + _long(obj, at + 8)
    return at + 12


def only_object(path):
    """The one object of a datafile that holds exactly one."""
    with open(path, "rb") as f:
        objects = read_objects(f.read())
    if len(objects) != 1:
        raise ValueError("%s holds %d objects, not one" % (path, len(objects)))
    return objects[0]


# --- the format of Allegro 2 and earlier ------------------------------------------------

OLD_MAGIC = b"slh.all."
# Allegro's V1_DAT_* type ids.
OLD_DATA, OLD_FONT_PROP, OLD_BITMAP, OLD_PALETTE, OLD_SAMPLE, OLD_MIDI = 0, 9, 10, 11, 12, 13
OLD_FONT_FIRST, OLD_FONT_GLYPHS = 0x20, 95


def _word(value):
    return struct.pack(">H", value)


def _old_font(payload):
    """A font of mono ranges as the older format's proportional font: 95 8-bit glyphs
    from the space on, each pixel 1 where the mono glyph has its bit set."""
    if payload[:2] != b"\0\0":
        raise ValueError("only fonts of character ranges are taken")
    glyphs, at = {}, 4
    for _ in range(struct.unpack(">H", payload[2:4])[0]):
        if payload[at] not in (1, 255):
            raise ValueError("only mono fonts are taken")
        first, last = struct.unpack(">ii", payload[at + 1:at + 9])
        at += 9
        for c in range(first, last + 1):
            w, h = struct.unpack(">HH", payload[at:at + 4])
            row_bytes = (w + 7) // 8
            bits = payload[at + 4:at + 4 + row_bytes * h]
            at += 4 + row_bytes * h
            glyphs[c] = _word(w) + _word(h) + bytes(
                (bits[y * row_bytes + x // 8] >> (7 - x % 8)) & 1 for y in range(h) for x in range(w))
    blank = _word(1) + _word(1) + b"\0"
    return b"".join(glyphs.get(c, blank) for c in range(OLD_FONT_FIRST, OLD_FONT_FIRST + OLD_FONT_GLYPHS))


def _old_object(obj):
    """One object in the older format: properties dropped, no chunk around the payload."""
    at = payload_start(obj)
    kind, payload = obj[at - 12:at - 8], obj[at:]
    if kind == b"BMP ":
        if struct.unpack(">h", payload[:2])[0] != 8:
            raise ValueError("the older format holds 8-bit pictures only")
        return _word(OLD_BITMAP) + payload[2:]
    if kind == b"PAL ":
        # Three bytes an entry, each component stored at 8 bits and read back shifted by 2.
        return _word(OLD_PALETTE) + bytes(payload[i] << 2 & 0xFF for i in range(len(payload)) if i % 4 != 3)
    if kind == b"FONT":
        return _word(OLD_FONT_PROP) + _old_font(payload)
    if kind == b"SAMP":
        return _word(OLD_SAMPLE) + payload
    if kind == b"MIDI":
        return _word(OLD_MIDI) + payload
    return _word(OLD_DATA) + struct.pack(">i", len(payload)) + payload


def write_old_format(objects):
    """A datafile of the format of Allegro 2 and earlier, of these objects: each either as
    read_objects gives it (8-bit pictures, palettes, mono fonts, samples, tunes and raw
    data) or, as a pair (type id, bytes), already in the older format."""
    return OLD_MAGIC + _word(len(objects)) + b"".join(
        _word(obj[0]) + obj[1] if isinstance(obj, tuple) else _old_object(obj) for obj in objects)


def packed_as_literals(data):
    """A plain datafile packed ("slh!"), every byte a literal of Allegro's LZSS stream."""
    body = data[4:]
    out = bytearray(b"slh!")
    for at in range(0, len(body), 8):
        out += b"\xff" + body[at:at + 8]
    return bytes(out)
