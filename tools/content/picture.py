#!/usr/bin/env python3
"""Turns a drawing (XPM or anything else ImageMagick reads) into the 24-bit BMP that
dat grabs, with every colour on the 15-bit grid and the mask colour kept exact.

usage: picture.py <in> <out.bmp>
"""
import sys

from bmpfile import read_picture, snap15, write_bmp24

if __name__ == "__main__":
    write_bmp24(snap15(read_picture(sys.argv[1])), sys.argv[2])
