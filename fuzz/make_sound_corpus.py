#!/usr/bin/env python3
"""Writes the seeds of the patch set check's fuzzer to fuzz/corpus/patch_set/: small
patch sets (an index and GUS patches in an Allegro datafile), good ones and ones with
the faults the check refuses. Run it again after changing the seeds below."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from allegro_datafile import new_object, prop, write_objects  # noqa: E402


def layer(length, loop_start, loop_end, mode=4, base=261625):
    return (b"L" * 8 + struct.pack("<iiiHiii", length, loop_start, loop_end, 22050, 0, 8000000, base)
            + b"\0\0\x07" + b"\x3f" * 6 + b"\xf0" * 6 + b"\0" * 6 + bytes([mode])
            + struct.pack("<HH", 60, 1024) + b"\0" * 36 + b"\x80" * max(length, 0))


def patch(*layers):
    return (b"GF1PATCH110\0ID#000002\0" + b" " * 65 + struct.pack("<H", 127) + b"\0" * 109
            + bytes([len(layers)]) + b"\0" * 40 + b"".join(layers))


def lzss_literals(data):
    """The bytes packed as Allegro's LZSS reader unpacks them, every byte a literal."""
    return b"".join(b"\xff" + data[i:i + 8] for i in range(0, len(data), 8))


def packed_obj(kind, payload, name):
    packed = lzss_literals(payload)
    return prop(b"NAME", name) + kind + struct.pack(">ii", len(packed), -len(payload)) + packed


def patch_set(index, *patches):
    return write_objects([new_object(b"DATA", b"default_cfg", index)] + [new_object(b"PAT ", n, p) for n, p in patches])


INDEX = b"1 piano.pat\n129-256 begin_multipatch\n36 kick.pat\nend_multipatch\n"
SEEDS = {
    "good": patch_set(INDEX, (b"piano.pat", patch(layer(400, 100, 300))), (b"kick.pat", patch(layer(300, 0, 0, 0)))),
    "sixteen_bit": patch_set(INDEX, (b"piano.pat", patch(layer(800, 200, 800, 1 | 8)))),
    "loop_past_sample": patch_set(INDEX, (b"piano.pat", patch(layer(400, 100, 500)))),
    "loop_too_short": patch_set(INDEX, (b"piano.pat", patch(layer(400, 100, 110, 16)))),
    "base_note_zero": patch_set(INDEX, (b"piano.pat", patch(layer(400, 0, 0, 0, 0)))),
    # DIGMID would store the tunes' drums (36 and up) at patch 999 on, far past its table.
    "drums_out_of_range": patch_set(INDEX.replace(b"129-256", b"1000"), (b"piano.pat", patch(layer(400, 100, 300)))),
    # Read into a 512-byte buffer on the stack, and far past it.
    "long_name": patch_set(INDEX, (b"n" * 8000, patch(layer(400, 100, 300)))),
    "packed_objects": write_objects([packed_obj(b"DATA", INDEX, b"default_cfg"),
                                     packed_obj(b"PAT ", patch(layer(400, 100, 300)), b"piano.pat")]),
}

if __name__ == "__main__":
    folder = os.path.join(HERE, "corpus", "patch_set")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
