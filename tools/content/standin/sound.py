#!/usr/bin/env python3
"""Stand-in tunes and jingle, used only while the sound pipeline is not in the tree:
two short MIDI files and a short chime, so the datafile is complete.

usage: sound.py <out dir>
"""
import math
import os
import struct
import sys
import wave

TICKS_PER_BEAT = 96


def midi(path, notes):
    track = bytearray(b"\x00\xc0\x00")  # piano
    for note in notes:
        track += bytes((0, 0x90, note, 96)) + bytes((TICKS_PER_BEAT // 2, 0x80, note, 0))
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def chime(path, rate=22050, seconds=0.6):
    frames = bytearray()
    for i in range(int(rate * seconds)):
        t = i / rate
        v = math.sin(2 * math.pi * 660 * t) * math.exp(-5 * t)
        frames += struct.pack("<h", int(v * 12000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    midi(os.path.join(out, "title.mid"), [60, 64, 67, 72])
    midi(os.path.join(out, "level.mid"), [48, 55, 52, 55])
    chime(os.path.join(out, "jingle.wav"))
