#!/usr/bin/env python3
"""Renders the printable ASCII range of a TrueType font into the glyph grid that
Allegro's dat tool grabs as a FONT: an 8-bit BMP, index 0 for the empty part of a
glyph, 1 for its ink and 255 for the lines between glyphs.

Glyphs are rasterised by ImageMagick without anti-aliasing, so the font stays a
crisp one-colour font that the game can draw in any colour.

usage: make_font.py <font.ttf> <pointsize> <out.bmp>
"""
import subprocess
import sys

from bmpfile import parse_ppm, write_bmp8

FIRST_CHAR = 32
LAST_CHAR = 126
GLYPHS_PER_ROW = 16
EMPTY, INK, LINE = 0, 1, 255


def label_text(ch):
    # label: reads % as an escape, \ as an escape and a leading @ as a file name.
    # A lone space renders as no image at all; a space is given the width of an "i".
    return {" ": "i", "%": "%%", "\\": "\\\\", "@": "\\@"}.get(ch, ch)


def render_glyphs(font, pointsize):
    cmd = ["convert", "-background", "black", "-fill", "white", "-font", font,
           "-pointsize", str(pointsize), "+antialias"]
    cmd += ["label:" + label_text(chr(c)) for c in range(FIRST_CHAR, LAST_CHAR + 1)]
    cmd += ["-depth", "8", "ppm:-"]
    stream = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
    glyphs = []
    while stream:
        img, used = parse_ppm(stream, with_length=True)
        glyphs.append(img)
        stream = stream[used:]
    if len(glyphs) != LAST_CHAR - FIRST_CHAR + 1:
        raise SystemExit("expected %d glyphs, got %d" % (LAST_CHAR - FIRST_CHAR + 1, len(glyphs)))
    return glyphs


def main():
    font, pointsize, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    glyphs = render_glyphs(font, pointsize)
    cell_h = max(g.h for g in glyphs)
    rows = [glyphs[i:i + GLYPHS_PER_ROW] for i in range(0, len(glyphs), GLYPHS_PER_ROW)]
    width = max(1 + sum(g.w + 1 for g in row) for row in rows)
    height = 1 + len(rows) * (cell_h + 1)
    grid = [LINE] * (width * height)
    for r, row in enumerate(rows):
        x = 1
        y = 1 + r * (cell_h + 1)
        for i, g in enumerate(row):
            ch = chr(FIRST_CHAR + r * GLYPHS_PER_ROW + i)
            for gy in range(cell_h):
                for gx in range(g.w):
                    lit = ch != " " and gy < g.h and g.get(gx, gy)[0] >= 128
                    grid[(y + gy) * width + x + gx] = INK if lit else EMPTY
            x += g.w + 1
    palette = [(0, 0, 0)] * 256
    palette[INK] = (255, 255, 255)
    palette[LINE] = (255, 255, 0)
    write_bmp8(out, width, height, grid, palette)


if __name__ == "__main__":
    main()
