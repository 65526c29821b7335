#!/usr/bin/env python3
"""The level sheet (datafile slot 3) and the level palette (slot 6).

The sheet holds the backdrop at (0, 202), 320 x 240, and every level sprite at the
rectangle that assets/sprites.txt gives it; the word after "#" on a sprite line names
the painter below that fills the rectangle. Empty space is the mask colour, so the
collision probes see exactly the painted shapes. All sprites share one light (from the
upper left), one dark outline colour and the ramps below.

The palette is the sheet's most used colours, for the PALETTE object of the level.

usage: level_sheet.py <sprites.txt> <sheet.bmp> <palette.bmp>
"""
import math
import sys
from collections import Counter

from art import bevel, dither, fractal, framed, hash2, mix, ramp
from bmpfile import MASK, Image, snap15, write_bmp24, write_bmp8
from looks import LOOKS, MOSS, OUTLINE, STONE, WOOD
import props

SHEET_W, SHEET_H = 1024, 1786
BACKDROP_X, BACKDROP_Y, BACKDROP_W, BACKDROP_H = 0, 202, 320, 240
def paint_ground(img, x0, y0, w, h, surface, tx, ty, look):
    """The look's surface band and fill below a surface row per column; above it stays
    empty. (tx, ty) is where the piece's top-left corner falls in the texture."""
    top, fill = LOOKS[look]["top"], LOOKS[look]["fill"]
    for x in range(w):
        s = surface(x)
        for y in range(s, h):
            c = top(x + tx, y + ty, ty, y - s)
            img.put(x0 + x, y0 + y, c if c is not None else fill(x + tx, y + ty))


def cliff_face(img, x0, y0, w, h, edge, look, top=0):
    """Shades the exposed side of a piece that stands above its neighbour: an outline on
    the edge, the fill beside it lit on a face to the left and shaded on one to the right,
    and the surface hanging a few rows over the lip."""
    if edge is None:
        return
    colours = LOOKS[look]
    outer, inner, toward = (0, 1, 1) if edge == "left" else (w - 1, w - 2, -1)
    for y in range(top, h):
        img.put(x0 + outer, y0 + y, OUTLINE)
        for k in range(3):
            x = inner + toward * k
            c = img.get(x0 + x, y0 + y)
            img.put(x0 + x, y0 + y, mix(c, colours["lit"] if edge == "left" else colours["shade"],
                                        0.35 - 0.1 * k))
    if top == 0:
        return
    for k, depth in enumerate((9, 7, 4)):      # the lip, longest at the edge
        x = inner + toward * k
        for y in range(top, top + depth):
            img.put(x0 + x, y0 + y, ramp(colours["lip"], 0.45 - 0.04 * (y - top)))
        img.put(x0 + x, y0 + top + depth, OUTLINE)


def ground(img, x0, y0, w, h, tx=0, ty=0, edge=None, look="meadow"):
    paint_ground(img, x0, y0, w, h, lambda x: 0, tx, ty, look)
    cliff_face(img, x0, y0, w, h, edge, look, top=1)


def slope_up(img, x0, y0, w, h, tx=0, ty=0, look="meadow"):
    paint_ground(img, x0, y0, w, h, lambda x: 15 - x // 2, tx, ty, look)


def slope_down(img, x0, y0, w, h, tx=0, ty=0, look="meadow"):
    paint_ground(img, x0, y0, w, h, lambda x: x // 2, tx, ty, look)


def earth(img, x0, y0, w, h, tx=0, ty=0, edge=None, look="meadow"):
    fill = LOOKS[look]["fill"]
    for y in range(h):
        for x in range(w):
            img.put(x0 + x, y0 + y, fill(x + tx, y + ty))
    cliff_face(img, x0, y0, w, h, edge, look)


def pillar(img, x0, y0, w, h):
    """Stone bricks, 16 rows a course; pillars stack into walls without a joint line."""
    brick_h = 16
    for y in range(h):
        row = y // brick_h
        shift = 8 if row % 2 else 0
        for x in range(w):
            if x == 0 or x == w - 1:
                c = OUTLINE
            else:
                bx = (x - 1 + shift) % 15
                by = y % brick_h
                if by == brick_h - 1 or bx == 14:
                    c = ramp(STONE, 0.08)
                else:
                    n = fractal(x, y, 8, 41 + row, octaves=2)
                    c = bevel(bx, by, 14, brick_h - 1, 0.35 + 0.3 * n, STONE)
            img.put(x0 + x, y0 + y, c)


def crate(img, x0, y0, w, h):
    for y in range(h):
        for x in range(w):
            edge = x in (0, w - 1) or y in (0, h - 1)
            frame = x < 4 or x >= w - 4 or y < 4 or y >= h - 4
            diag = abs((x - 4) - (y - 4)) <= 1 and not frame
            if edge:
                c = OUTLINE
            elif frame or diag:
                c = bevel(x % 28, y % 28, 28, 28, 0.75, WOOD) if frame else ramp(WOOD, 0.8)
                if x in (3, w - 4) and 3 <= y <= h - 4 or y in (3, h - 4) and 3 <= x <= w - 4:
                    c = ramp(WOOD, 0.1)
            else:
                grain = fractal(x * 4, y, 6, 51, octaves=2)
                c = ramp(WOOD, 0.3 + 0.3 * grain)
                if y % 8 == 3:
                    c = ramp(WOOD, 0.15)
            if (x, y) in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3)):
                c = ramp(STONE, 1.0)  # nail heads
            img.put(x0 + x, y0 + y, c)


def block(img, x0, y0, w, h):
    def inner(x, y):
        n = fractal(x, y, 8, 61, octaves=2)
        if 3 <= x < w - 3 and 3 <= y < h - 3 and (x + y) % 9 == 0 and n > 0.6:
            return ramp(STONE, 0.2)
        return bevel(x - 1, y - 1, w - 2, h - 2, 0.35 + 0.3 * n, STONE, edge=2)
    framed(img, x0, y0, w, h, OUTLINE, inner)


def ledge(img, x0, y0, w, h):
    """A stone slab with moss on top; its underside tapers in, below the walking row."""
    taper_rows = 8

    def inset(y):
        return 0 if y < h - taper_rows else (y - (h - taper_rows)) // 2 + 1

    for y in range(h):
        left, right = inset(y), w - 1 - inset(y)
        for x in range(left, right + 1):
            edge = x in (left, right) or y == h - 1 or inset(y + 1) > inset(y) and (x <= inset(y + 1) or x >= w - 1 - inset(y + 1))
            drip = int(hash2(x, 1, 71) * 4) if 2 < x < w - 3 else 0
            if y == 0:
                c = mix(MOSS, OUTLINE, 0.55)
            elif y < 4:
                c = mix(MOSS, (170, 230, 90), 0.7 if y == 1 else 0.15)
            elif y < 4 + drip:
                c = mix(MOSS, OUTLINE, 0.35)
            elif edge:
                c = OUTLINE
            elif x % 16 == 15:
                c = ramp(STONE, 0.08)
            else:
                n = fractal(x, y, 8, 81 + x // 16, octaves=2)
                shade = 0.75 - 0.45 * (y / (h - 1))      # lit from above, dark underneath
                if x % 16 == 0:
                    shade += 0.15                          # the lit left face of each block
                c = ramp(STONE, shade + 0.2 * (n - 0.5))
            img.put(x0 + x, y0 + y, c)


def forest_edge(x, base):
    """The top of a row of firs: each a steep triangle, every 6 px, of its own height."""
    top = base
    for cx in range(x // 6 * 6 - 18, x + 19, 6):
        jitter = int(hash2(cx, 1, 98) * 4)
        height = 8 + int(hash2(cx, 2, 99) * 12)
        top = min(top, base - height + 2 * abs(x - (cx + jitter)))
    return top


def backdrop(img, x0, y0, w, h):
    """Sky, far mountains, hills and a forest edge: cool, soft and lower in contrast
    than the sprites, so the foreground stays the thing the eye follows."""
    sky = [(0.0, (40, 70, 170)), (0.55, (110, 150, 220)), (1.0, (190, 210, 236))]
    horizon = 150

    def skyline(x, base, waves, seed, rough):
        v = base + sum(a * math.sin(x / p + ph) for a, p, ph in waves)
        return v + (fractal(x, 0, 16, seed, octaves=3) - 0.5) * rough

    for x in range(w):
        far = skyline(x, 112, [(14, 37, 0.5), (7, 13, 1.0)], 91, 14)
        mid = skyline(x, 138, [(9, 29, 2.0), (4, 11, 0.3)], 92, 10)
        trees = forest_edge(x, skyline(x, 170, [(4, 17, 1.3)], 93, 8))
        near = skyline(x, 196, [(10, 41, 0.7), (5, 19, 2.4)], 95, 6)
        for y in range(h):
            t = y / horizon
            c = ramp(sky, t + (dither(x, y) - 0.5) * 0.06)
            cloud = fractal(x, y * 2.2, 48, 97, octaves=4)
            if y < 110 and cloud > 0.6:
                k = min(1.0, (cloud - 0.6) * 5)
                c = mix(c, (236, 240, 250) if cloud > 0.66 else (200, 210, 236), k)
            if y >= far:
                snow = y < far + 4 and far < 108
                shade = (y - far) / 40 + (dither(x, y) - 0.5) * 0.5
                c = (214, 222, 240) if snow else mix((120, 128, 184), (140, 152, 200), shade)
            if y >= mid:
                c = mix((92, 120, 160), (80, 108, 148), (y - mid) / 30 + 0.3 * dither(x, y))
            if y >= trees:
                c = mix((56, 92, 116), (44, 76, 100), fractal(x, y, 4, 96, octaves=2))
            if y >= near:
                c = mix((46, 74, 86), (30, 48, 60), (y - near) / 40 + 0.2 * dither(x, y))
            img.put(x0 + x, y0 + y, c)


PAINTERS = {f.__name__: f for f in (ground, slope_up, slope_down, earth, pillar, crate, block, ledge, *props.PAINTERS)}


def read_sprites(path):
    sprites = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            words, _, comment = line.partition("#")
            words = words.split()
            if not words:
                continue
            if words[0] != "sprite" or len(words) != 6:
                raise SystemExit("%s:%d: expected sprite <id> <x> <y> <w> <h>" % (path, number))
            painter, params = painter_of(comment)
            if painter not in PAINTERS:
                raise SystemExit("%s:%d: no painter named '%s'" % (path, number, painter))
            sprites.append((painter, params, *(int(v) for v in words[2:])))
    return sprites


def painter_of(comment):
    """The painter's name and its name=number settings from a sprite line's comment."""
    words = comment.split()
    params = dict(w.split("=", 1) for w in words[1:] if "=" in w)
    return (words[0] if words else ""), {k: int(v) if v.lstrip("-").isdigit() else v
                                         for k, v in params.items()}


def palette_of(img):
    """The 256 colours of the palette object: black first, then the most used colours."""
    counts = Counter(c for row in img.px for c in row if c != MASK)
    colours = [(0, 0, 0)] + [c for c, _ in counts.most_common() if c != (0, 0, 0)][:254] + [MASK]
    colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def main():
    sprites_txt, sheet_out, palette_out = sys.argv[1:4]
    img = Image(SHEET_W, SHEET_H)
    backdrop(img, BACKDROP_X, BACKDROP_Y, BACKDROP_W, BACKDROP_H)
    placed = []
    for painter, params, x, y, w, h in read_sprites(sprites_txt):
        on_backdrop = (x < BACKDROP_X + BACKDROP_W and BACKDROP_X < x + w
                       and y < BACKDROP_Y + BACKDROP_H and BACKDROP_Y < y + h)
        if on_backdrop or x + w > SHEET_W or y + h > SHEET_H:
            raise SystemExit("%s: sprite at (%d, %d) leaves the sprite area" % (sprites_txt, x, y))
        for px, py, pw, ph in placed:
            if x < px + pw and px < x + w and y < py + ph and py < y + h:
                raise SystemExit("%s: sprite at (%d, %d) overlaps the one at (%d, %d)"
                                 % (sprites_txt, x, y, px, py))
        placed.append((x, y, w, h))
        PAINTERS[painter](img, x, y, w, h, **params)
    snap15(img)
    write_bmp24(img, sheet_out)
    write_bmp8(palette_out, 16, 16, list(range(256)), palette_of(img))


if __name__ == "__main__":
    main()
