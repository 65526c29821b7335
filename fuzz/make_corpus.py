#!/usr/bin/env python3
"""Writes the fuzzers' seed records to fuzz/corpus/: a few valid records and a few
malformed ones of each kind. Run it again after changing the seeds below."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(*values):
    return b"".join(struct.pack(">H", v) for v in values)


def s32(*values):
    return b"".join(struct.pack(">i", v) for v in values)


def header(tag, magic=b"KRV-"):
    return magic + b"\x00\x00\x00" + tag


def tag14(word):
    return word.ljust(14, b" ")


def sprites(*entries):
    return header(b"LVLSPRITES") + b"".join(u16(*e) for e in entries) + b"ENDSPRITES"


def level(obstacles, misc):
    body = b"".join(u16(i) + s32(x, y) for i, x, y in obstacles)
    sizes = b"".join(u16(t) + s32(w, h) for t, w, h in misc)
    return (header(b"LEVEL     ") + b"OBSTACLES " + body + b"ENDOBST   " + b"MISCSTUFF " + sizes
            + b"ENDMISC   ")


def level_input(sprite_record, level_record):
    return u16(len(sprite_record)) + sprite_record + level_record


def section(kind, loop, repeat, frames):
    entries = b"".join(u16(*f) for f in frames)
    return tag14(kind) + u16(loop, repeat) + b"free space" + entries + tag14(b"END" + kind)


def anims(*sections):
    return header(b"OBJANIMS  ") + b"".join(sections) + tag14(b"ENDOBJANIM")


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


smallest = sprites((5, 16, 32, 8, 4))
several = sprites((1, 0, 0, 16, 16), (2, 16, 0, 32, 8), (2, 0, 16, 8, 8), (255, 60, 40, 4, 8))
write("level_reader", "smallest", level_input(smallest, level([(5, 256, -10)], [(1, 640, 480)])))
write("level_reader", "several", level_input(several, level(
    [(1, 0, 100), (2, 16, 100), (255, -5, 7)], [(1, 800, 600), (1, 1024, 768)])))
write("level_reader", "empty", level_input(sprites(), level([], [])))
write("level_reader", "bad_misc", level_input(smallest, level([(5, 0, 0)], [(1, 1, 1), (2, 0, 0)])))
write("level_reader", "no_sprite", level_input(smallest, level([(6, 0, 0)], [])))
write("level_reader", "truncated", level_input(smallest, level([(5, 0, 0)], [])[:-4]))
# The fuzz sheet is 64 x 48: sprites running past its right edge, its bottom and its
# corner are clipped there; one starting just off it is refused.
past_edges = sprites((1, 60, 0, 16, 8), (2, 0, 44, 8, 16), (3, 63, 47, 65535, 65535))
write("level_reader", "past_edges", level_input(past_edges, level(
    [(1, 0, 0), (2, 10, 10), (3, 20, 20)], [(1, 640, 480)])))
write("level_reader", "off_sheet", level_input(sprites((1, 64, 0, 1, 1)), level([], [])))

standing = [(70, 0, 0, 16, 32, 0, 0)]
running = [(4, 16, 0, 20, 30, 2, 0), (4, 36, 0, 20, 31, 3, 1), (4, 56, 0, 22, 30, 1, 0)]
jumping = [(6, 80, 0, 16, 40, 0, 8), (1, 96, 0, 18, 42, 0, 9)]
write("anim_reader", "all_kinds", anims(section(b"STOPPED", 1, 255, standing),
                                        section(b"JUMPING", 2, 1, jumping),
                                        section(b"RUNNING", 1, 255, running)))
write("anim_reader", "shuffled", anims(section(b"RUNNING", 2, 3, running),
                                       section(b"STOPPED", 1, 261, standing)))
write("anim_reader", "fallback", anims())
write("anim_reader", "no_passes", anims(section(b"JUMPING", 2, 256, jumping)))
write("anim_reader", "empty_section", anims(section(b"STOPPED", 1, 255, [])))
write("anim_reader", "truncated", anims(section(b"RUNNING", 1, 255, running))[:-20])
# The fuzz sheet is 128 x 64: frames running past its right edge, its bottom and its
# corner are clipped there; one starting just below it is refused.
clipped = [(2, 120, 0, 16, 32, 0, 0), (2, 0, 50, 20, 30, 1, 0), (2, 127, 63, 65535, 65535, 0, 0)]
write("anim_reader", "past_edges", anims(section(b"STOPPED", 1, 255, standing),
                                         section(b"RUNNING", 2, 255, clipped)))
write("anim_reader", "off_sheet", anims(section(b"JUMPING", 1, 255, [(1, 0, 64, 1, 1, 0, 0)])))
