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
