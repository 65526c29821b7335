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
