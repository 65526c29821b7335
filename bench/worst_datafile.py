#!/usr/bin/env python3
"""The shipped krv.dat with one addition that takes the start-up check's limits as far as
they go: the worst files it accepts, for bench/worst_startup.sh.

    worst_datafile.py KRV_DAT OUT KIND

KIND: obstacles (the level record grown to 700,000 obstacles), picture (a 4800x4800
8-bit bitmap past the sixteenth slot), raw (DATA past the sixteenth that brings the file to
just under the check's 64 MB), fonts
(seven fonts of 4,378 empty ranges, three in the spare slots), properties (11,500 on a
spare slot's object), nested (datafiles nested 2,800 deep in slot 1), frames (a character
sheet of 65,535 rows and 50 frames as tall).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from allegro_datafile import join_parts, object_parts, read_objects, write_objects  # noqa: E402

# What the check reads at most, less room for what packing the file (dat -c2) adds to it.
READ_LIMIT_BYTES = 64 << 20
PACKING_ROOM_BYTES = 1 << 20


def empty_ranges_font(ranges):
    return b'\0\0' + struct.pack('>H', ranges) + (b'\x01' + struct.pack('>ii', 32, 31)) * ranges


def grow_record(payload, after_tag, header_bytes, units):
    """`units` inserted after the unit holding `after_tag` and `header_bytes` more."""
    at = payload.index(after_tag) + header_bytes
    return payload[:at] + units + payload[at:]


def main():
    src, out, kind = sys.argv[1:4]
    with open(src, 'rb') as f:
        data = f.read()
    objects = [list(object_parts(o)) for o in read_objects(data)]
    if kind == 'obstacles':
        level = objects[4][2]
        first = level.index(b'OBSTACLES') + 10
        objects[4][2] = grow_record(level, b'OBSTACLES', 10, level[first:first + 10] * 700000)
    elif kind == 'picture':
        side = 4800
        objects.append([b'', b'BMP ', struct.pack('>hHH', 8, side, side) + bytes(side * side)])
    elif kind == 'raw':
        objects.append([b'', b'DATA', bytes(READ_LIMIT_BYTES - len(data) - PACKING_ROOM_BYTES)])
    elif kind == 'fonts':
        ranges = 4378
        for slot in (1, 2, 9):
            objects[slot] = [b'', b'FONT', empty_ranges_font(ranges)]
        objects += [[b'', b'FONT', empty_ranges_font(ranges)] for _ in range(4)]
    elif kind == 'properties':
        objects[9][0] = (b'propNAME' + struct.pack('>i', 1) + b'x') * 11500
    elif kind == 'nested':
        inner = b'DATA' + struct.pack('>ii', 3, 3) + b'abc'
        for _ in range(2800):
            body = struct.pack('>i', 1) + inner
            inner = b'FILE' + struct.pack('>ii', len(body), len(body)) + body
        objects[1] = [b'', b'FILE', inner[12:]]
    elif kind == 'frames':
        width, rows = 192, 65535
        objects[8][2] = struct.pack('>hHH', 8, width, rows) + bytes(width * rows)
        frame = struct.pack('>HHHHHHH', 1, 0, 0, 8, rows, 0, 0)
        objects[10][2] = grow_record(objects[10][2], b'STOPPED', 28, frame * 50)
    else:
        sys.exit('unknown kind ' + kind)
    with open(out, 'wb') as f:
        f.write(write_objects([join_parts(*o) for o in objects]))


if __name__ == '__main__':
    main()
