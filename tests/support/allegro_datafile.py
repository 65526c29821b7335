"""Reads and writes plain Allegro datafiles for the tests, the benchmarks and the fuzz
seeds: splits one into its objects, builds objects and files, so that an object grabbed
by `dat` into a file of its own can be put into any slot of another, or a copy of
krv.dat damaged or grown in one place.

An object here is its bytes as they stand in the file: its properties ("prop", type,
size, text), then its type, its two chunk sizes and its payload.
"""
import struct

PLAIN_MAGIC = b"slh.ALL."
HEADER_BYTES = len(PLAIN_MAGIC) + 4
PROPERTY_MAGIC = b"prop"
# Type, size in the file and size unpacked, before each payload.
CHUNK_HEADER_BYTES = 12


def long_at(data, at):
    """The signed big-endian 32-bit number at `at`."""
    return struct.unpack(">i", data[at:at + 4])[0]


def be32(value):
    """`value` as the file's big-endian 32-bit number, wrapped to 32 bits."""
    return struct.pack(">I", value & 0xFFFFFFFF)


def object_spans(data):
    """Where each object of a plain datafile lies, in slot order: a dict of its start,
    the start of each property, its type field, its payload and its end."""
    if data[:len(PLAIN_MAGIC)] != PLAIN_MAGIC:
        raise ValueError("not a plain (uncompressed) datafile")
    spans, at = [], HEADER_BYTES
    for _ in range(long_at(data, len(PLAIN_MAGIC))):
        start, props = at, []
        while data[at:at + 4] == PROPERTY_MAGIC:
            props.append(at)
            at += CHUNK_HEADER_BYTES + long_at(data, at + 8)
        # The chunk's size in the file, then its size unpacked, negative when packed.
        size = long_at(data, at + 4)
        if size < 0 or long_at(data, at + 8) < 0:
            raise ValueError("object %d is packed" % len(spans))
        end = at + CHUNK_HEADER_BYTES + size
        if end > len(data):
            raise ValueError("object %d runs past the end" % len(spans))
        spans.append({"start": start, "props": props, "type": at, "payload": at + CHUNK_HEADER_BYTES, "end": end})
        at = end
    return spans


def read_objects(data):
    """The objects of a plain datafile, in slot order."""
    return [data[s["start"]:s["end"]] for s in object_spans(data)]


def write_objects(objects):
    """A plain datafile of these objects."""
    return PLAIN_MAGIC + be32(len(objects)) + b"".join(objects)


def prop(kind, text):
    """A property of type `kind` (four bytes) holding `text`."""
    return PROPERTY_MAGIC + kind + be32(len(text)) + text


def new_object(kind, name, payload):
    """An object of type kind (four bytes) named name (None: no name), its payload stored
    unpacked."""
    head = prop(b"NAME", name) if name else b""
    return head + kind + be32(len(payload)) + be32(len(payload)) + payload


def nested_object(name, objects):
    """A nested datafile object named name, holding these objects."""
    return new_object(b"FILE", name, be32(len(objects)) + b"".join(objects))


def payload_start(obj):
    """Where the payload begins within the object's bytes."""
    at = 0
    while obj[at:at + 4] == PROPERTY_MAGIC:
        at += CHUNK_HEADER_BYTES + long_at(obj, at + 8)
    return at + CHUNK_HEADER_BYTES


def object_parts(obj):
    """(properties, type, payload) of an object."""
    at = payload_start(obj)
    return obj[:at - CHUNK_HEADER_BYTES], obj[at - CHUNK_HEADER_BYTES:at - 8], obj[at:]


def join_parts(props, kind, payload):
    """The object of these properties, type and payload, stored unpacked."""
    return props + kind + be32(len(payload)) + be32(len(payload)) + payload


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
OLD_DATA, OLD_FONT, OLD_BITMAP_16, OLD_SPRITE_16, OLD_PALETTE_16 = 0, 1, 2, 4, 6
OLD_FONT_PROP, OLD_BITMAP, OLD_PALETTE, OLD_SAMPLE, OLD_MIDI, OLD_RLE, OLD_FLI, OLD_CMP = 9, 10, 11, 12, 13, 14, 15, 16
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
    kind, payload = obj[at - CHUNK_HEADER_BYTES:at - 8], obj[at:]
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
