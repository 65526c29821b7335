#!/usr/bin/env python3
"""Draws the whole level, every obstacle from the level sheet over a plain sky, into a
PPM for looking at a layout while editing it (convert it to PNG to view). With a
shrink factor n each n x n block becomes one pixel of their mean, so a long level fits
a picture.

usage: level_preview.py <level_sheet.bmp> <sprites.txt> <level.txt> <out.ppm> [<n>]
"""
import sys

from bmpfile import MASK, Image, read_picture, write_ppm


def entries(path, keyword):
    with open(path) as f:
        for line in f:
            words = line.partition("#")[0].split()
            if words and words[0] == keyword:
                yield [int(v) for v in words[1:]]


def main():
    sheet_bmp, sprites_txt, level_txt, out = sys.argv[1:5]
    sheet = read_picture(sheet_bmp)
    rects = {s[0]: s[1:] for s in entries(sprites_txt, "sprite")}
    w, h = list(entries(level_txt, "size"))[-1]
    img = Image(w, h, (150, 180, 230))
    for sid, ox, oy in entries(level_txt, "obstacle"):
        sx, sy, sw, sh = rects[sid]
        for y in range(sh):
            if not 0 <= oy + y < h:
                continue
            row = img.px[oy + y]
            src = sheet.px[sy + y]
            for x in range(sw):
                c = src[sx + x]
                if c != MASK and 0 <= ox + x < w:
                    row[ox + x] = c
    if len(sys.argv) > 5:
        img = shrunk(img, int(sys.argv[5]))
    write_ppm(img, out)


def shrunk(img, n):
    small = Image(img.w // n, img.h // n)
    for y in range(small.h):
        rows = img.px[y * n:(y + 1) * n]
        sums = [[0, 0, 0] for _ in range(small.w)]
        for row in rows:
            for x in range(small.w * n):
                r, g, b = row[x]
                s = sums[x // n]
                s[0] += r
                s[1] += g
                s[2] += b
        small.px[y] = [tuple(c // (n * n) for c in s) for s in sums]
    return small


if __name__ == "__main__":
    main()
