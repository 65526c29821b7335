#!/usr/bin/env python3
"""Writes the datafile check's fuzz seeds to fuzz/corpus/datafile_check/: small datafiles
of every object type Allegro's loader knows, packed copies of some of them made with
Allegro's `dat` tool, and each object of the built krv.dat in a datafile of its own.

    python3 fuzz/make_datafile_corpus.py build/krv.dat
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from allegro_datafile import (OLD_BITMAP, OLD_BITMAP_16, OLD_CMP, OLD_DATA, OLD_FLI, OLD_FONT,  # noqa: E402
                             OLD_FONT_PROP, OLD_MIDI, OLD_PALETTE, OLD_PALETTE_16, OLD_RLE, OLD_SAMPLE,
                             OLD_SPRITE_16, be32, nested_object, new_object, object_spans, packed_as_literals,
                             prop, write_objects, write_old_format)

OUT = os.path.join(HERE, "corpus", "datafile_check")
# Objects of the shipped file above this size are stored packed, to keep seeds small.
PACK_ABOVE_BYTES = 16384


def be16(v):
    return struct.pack(">H", v & 0xFFFF)


def le16(v):
    return struct.pack("<H", v & 0xFFFF)


def le32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def bitmap(depth, w, h, fill=0x11):
    per_pixel = {8: 1, 15: 2, 16: 2, 24: 3, 32: 3, -32: 4, -15: 2}[depth]
    return be16(depth) + be16(w) + be16(h) + bytes([fill]) * (w * h * per_pixel)


def mono_font(first, last, w, h):
    glyphs = b"".join(be16(w) + be16(h) + b"\x5a" * (((w + 7) // 8) * h) for _ in range(first, last + 1))
    return be16(0) + be16(1) + b"\x01" + be32(first) + be32(last) + glyphs


def colour_font(depth, first, last):
    glyphs = b"".join(bitmap(8 if depth == 0 else depth, 3, 4)[2:] for _ in range(first, last + 1))
    return be16(0) + be16(1) + bytes([depth]) + be32(first) + be32(last) + glyphs


def sample(bits, length):
    frame = (2 if bits < 0 else 1) * (2 if abs(bits) == 16 else 1)
    return be16(bits) + be16(22050) + be32(length) + b"\x80" * (length * frame)


def midi(divisions, *tracks):
    body = b"".join(be32(len(t)) + t for t in tracks)
    return be16(divisions) + body + be32(0) * (32 - len(tracks))


TUNE = bytes([0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00,
              0x00, 0xB0, 0x07, 0x64, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
              0x10, 0x99, 0x24, 0x50, 0x10, 0x24, 0x00, 0x00, 0xE0, 0x00, 0x40,
              0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00])


def rle8():
    line = bytes([0xFF, 0x03, 7, 7, 7, 0x00])
    return be16(8) + be16(4) + be16(2) + be32(12) + line + line


def rle16(depth):
    line = le16(0xFFFF) + le16(3) + le16(0x1234) * 3 + le16(0xF81F)
    return be16(depth) + be16(4) + be16(2) + be32(24) + line + line


def rle32():
    line = le32(-1) + le32(3) + b"\x40" * 9 + le32(0xFF00FF)
    return be16(32) + be16(4) + be16(2) + be32(48) + line + line


def old_objects():
    planar = be16(16) + be16(2) + b"\xa5" * 16
    # The 16-colour pictures in slots 1 and 2, where the game shows no picture.
    return write_old_format([(OLD_BITMAP, bitmap(8, 5, 3)[2:]), (OLD_BITMAP_16, planar),
                             (OLD_SPRITE_16, be16(0) + planar), (OLD_FONT, b"\x3c" * (95 * 8)), (OLD_FONT_PROP, bitmap(8, 4, 6)[2:] * 95),
                             (OLD_PALETTE, b"\xfc" * 768),
                             (OLD_PALETTE_16, b"\x80" * 48), (OLD_SAMPLE, sample(8, 20)), (OLD_MIDI, midi(96, TUNE)),
                             (OLD_RLE, rle8()[2:]), (OLD_FLI, be32(3) + b"FLI"), (OLD_CMP, bitmap(8, 3, 3)[2:]),
                             (OLD_DATA, be32(21) + b"KRV-\0\0\0LEVEL     " + b"\0" * 4)])


def palette(component):
    return bytes([component, component, component, 0]) * 256


def unnamed(kind, payload):
    return new_object(kind, None, payload)


def crafted():
    return {
        "bitmaps": write_objects([unnamed(b"BMP ", bitmap(d, 3, 2)) for d in (8, 15, 16, 24, 32, -32)]),
        "compiled": write_objects([unnamed(b"CMP ", bitmap(15, 5, 5)), unnamed(b"XCMP", bitmap(8, 2, 2))]),
        "rle": write_objects([unnamed(b"RLE ", rle8()), unnamed(b"RLE ", rle16(15)), unnamed(b"RLE ", rle16(16)),
                              unnamed(b"RLE ", rle32())]),
        "fonts": write_objects([unnamed(b"FONT", mono_font(32, 126, 6, 9)), unnamed(b"FONT", colour_font(0, 32, 40)),
                                unnamed(b"FONT", colour_font(15, 65, 70))]),
        "old_fonts": write_objects([unnamed(b"FONT", be16(8) + b"\x01" * (224 * 8)),
                                    unnamed(b"FONT", be16(0xFFFF) + bitmap(8, 4, 6)[2:] * 224)]),
        "samples": write_objects([unnamed(b"SAMP", sample(8, 100)), unnamed(b"SAMP", sample(16, 100)),
                                  unnamed(b"SAMP", sample(-8, 50))]),
        "tune": write_objects([unnamed(b"MIDI", midi(96, TUNE, TUNE[:11] + bytes([0x00, 0xFF, 0x2F, 0x00])))]),
        "palette_and_data": write_objects([new_object(b"PAL ", b"PAL", palette(63)),
                                           prop(b"ORIG", b"x.txt") + new_object(b"DATA", b"X", b"KRV-\0\0\0LVLSPRITES"),
                                           unnamed(b"info", b"")]),
        "nested": write_objects([nested_object(None, [nested_object(None, [unnamed(b"BMP ", bitmap(15, 2, 2))]),
                                                      unnamed(b"SAMP", sample(8, 4))])]),
        "empty": write_objects([]),
        "rgba15_and_empty_sprites": write_objects([unnamed(b"BMP ", bitmap(-15, 3, 2)), unnamed(b"CMP ", bitmap(-15, 2, 2)),
                                                   unnamed(b"RLE ", be16(8) + be16(0) + be16(3) + be32(0)),
                                                   unnamed(b"RLE ", be16(16) + be16(0) + be16(1) + be32(2) + le16(0xF81F))]),
        "old_format": old_objects(),
        "old_format_packed": packed_as_literals(old_objects()),
    }


def split_shipped(path):
    """Each object of a plain datafile with its properties, as (name, bytes)."""
    data = open(path, "rb").read()
    return [("shipped_%02d_%s" % (index, data[span["type"]:span["type"] + 4].decode("ascii").strip().lower()),
             data[span["start"]:span["end"]]) for index, span in enumerate(object_spans(data))]


def pack(folder, name, data, option):
    """The datafile packed by `dat` with -c1 (each object) or -c2 (the whole file)."""
    path = os.path.join(folder, name + ".dat")
    with open(path, "wb") as f:
        f.write(data)
    subprocess.run(["dat", option, "-n0", path], check=True, stdout=subprocess.DEVNULL)
    return open(path, "rb").read()


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    seeds = crafted()
    with tempfile.TemporaryDirectory() as folder:
        for name in ("fonts", "tune", "nested"):
            seeds[name + "_packed_objects"] = pack(folder, name, seeds[name], "-c1")
        seeds["bitmaps_packed_file"] = pack(folder, "bitmaps", seeds["bitmaps"], "-c2")
        if len(sys.argv) > 1:
            for name, data in split_shipped(sys.argv[1]):
                one = write_objects([data])
                seeds[name] = pack(folder, name, one, "-c1") if len(one) > PACK_ABOVE_BYTES else one
    for name, data in sorted(seeds.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
