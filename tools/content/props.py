"""The things that stand on the ground or float in the ruins, the cliffs and the timber
stretch (the meadow's are in level_sheet.py): for each a wall piece 32 x 128, a block
32 x 32 and ledges 24 high.

The collision probes read a wall at a picture's outer columns and the ground at its top
solid pixel, so walls and blocks are solid rectangles to their edges, and every ledge is
solid along its whole top row.
"""
from art import bevel, dither, fractal, framed, hash2, mix, ramp
from looks import LICHEN, LOAM, OUTLINE, ROCK, SAND, STONE, WOOD


def column(img, x0, y0, w, h):
    """A fluted column of pale stone drums with a capital and a base, chipped here and there."""
    stone = [(t, mix(c, (150, 150, 150), 0.35)) for t, c in SAND]
    for y in range(h):
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                c = OUTLINE
            elif y < 10 or y >= h - 8:                       # capital and base blocks
                by = y if y < 10 else y - (h - 8)
                c = bevel(x - 1, by, w - 2, 10 if y < 10 else 8, 0.6, stone)
                if y in (4, h - 5):
                    c = ramp(stone, 0.2)
            elif (y - 10) % 36 == 35:
                c = ramp(stone, 0.1)                         # the joint between two drums
            else:
                flute = (x - 2) % 6
                t = 0.85 - 0.45 * (x / w) + (0.12 if flute == 1 else -0.25 if flute == 4 else 0)
                c = ramp(stone, t + 0.1 * (fractal(x, y, 6, 201, octaves=2) - 0.5))
                if hash2(x // 3, y // 5, 203) > 0.95:
                    c = ramp(stone, 0.4)                    # chips in the stone
            img.put(x0 + x, y0 + y, c)


def lintel(img, x0, y0, w, h):
    """A carved sandstone beam: a lit top, a row of dentils, a shadowed underside."""
    for y in range(h):
        for x in range(w):
            dentil = y >= h - 7
            if dentil and (x % 8 in (6, 7)) and 4 < x < w - 5:
                continue                                   # the gaps between dentils
            if x in (0, w - 1) or y in (0, h - 1) or y == h - 8:
                c = OUTLINE
            elif y == 1:
                c = ramp(SAND, 1.0)
            elif dentil:
                c = bevel(x % 8, y - (h - 7), 6, 6, 0.45, SAND)
            else:
                t = 0.7 - 0.4 * (y / h) + 0.15 * (fractal(x, y, 8, 205, octaves=2) - 0.5)
                c = ramp(SAND, t)
                if y == 7:
                    c = ramp(SAND, 0.25)                   # the groove of the cornice
            img.put(x0 + x, y0 + y, c)


def ashlar(img, x0, y0, w, h):
    """A dressed sandstone block with a carved rosette."""
    def inner(x, y):
        r = ((x - w / 2 + 0.5) ** 2 + (y - h / 2 + 0.5) ** 2) ** 0.5
        if 5.5 < r < 7 or r < 2:
            return ramp(SAND, 0.2 if x + y > w else 0.9)
        return bevel(x - 1, y - 1, w - 2, h - 2, 0.5 + 0.15 * (fractal(x, y, 8, 207) - 0.5), SAND, edge=2)
    framed(img, x0, y0, w, h, OUTLINE, inner)


def spire(img, x0, y0, w, h):
    """A column of stacked rough rock, each slab lit on its upper left."""
    for y in range(h):
        slab = y // 20
        by = y % 20
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                c = OUTLINE
            elif by == 19:
                c = ramp(ROCK, 0.05)
            else:
                n = fractal(x, y, 8, 211 + slab, octaves=3)
                t = 0.35 + 0.35 * n - 0.2 * (x / w) + (0.25 if by < 2 else 0)
                c = ramp(ROCK, t)
                if y < 4 and hash2(x, 1, 213) > 0.5:
                    c = ramp(LICHEN, 0.6)
            img.put(x0 + x, y0 + y, c)


def shelf(img, x0, y0, w, h):
    """A shelf of rock with lichen on top; its underside breaks off in jags."""
    for x in range(w):
        bottom = h - 1 - int(hash2(x // 4, 2, 215) * 8) - (6 if x < 6 or x >= w - 6 else 0)
        for y in range(bottom + 1):
            if y == 0:
                c = ramp(LICHEN, 0.35)
            elif y < 3:
                c = ramp(LICHEN, 0.8 - 0.2 * y + 0.2 * dither(x, y))
            elif x in (0, w - 1) or y == bottom:
                c = OUTLINE
            else:
                n = fractal(x, y, 8, 217, octaves=3)
                c = ramp(ROCK, 0.75 - 0.5 * (y / h) + 0.3 * (n - 0.5))
            img.put(x0 + x, y0 + y, c)


def boulder(img, x0, y0, w, h):
    """A squared rock, its corners chipped by a pixel, cracked across."""
    for y in range(h):
        for x in range(w):
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner:
                continue
            if x in (0, w - 1) or y in (0, h - 1):
                c = OUTLINE
            else:
                n = fractal(x, y, 8, 219, octaves=3)
                c = bevel(x - 1, y - 1, w - 2, h - 2, 0.3 + 0.35 * n, ROCK, edge=2)
                if abs(y - (10 + x // 3)) < 0.7 and 4 < x < w - 6:
                    c = ramp(ROCK, 0.05)
            img.put(x0 + x, y0 + y, c)


def post(img, x0, y0, w, h):
    """A squared timber post with iron bands and a sawn top."""
    for y in range(h):
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                c = OUTLINE
            elif y < 4:
                ring = ((x - w / 2) ** 2 + (y * 4 - 8) ** 2) ** 0.5
                c = ramp(WOOD, 0.95 if int(ring) % 5 else 0.6)
            elif y % 48 in (20, 21, 22, 23):
                c = ramp(STONE, 0.7 if y % 48 == 20 else 0.3)     # an iron band
                if x in (4, w - 5):
                    c = ramp(STONE, 1.0)                          # its rivets
            else:
                grain = fractal(x * 3, y * 0.5, 6, 221, octaves=2)
                c = ramp(WOOD, 0.55 - 0.35 * (x / w) + 0.3 * (grain - 0.5))
                if x == w // 2:
                    c = ramp(WOOD, 0.2)                           # the join of two beams
            img.put(x0 + x, y0 + y, c)


def planks(img, x0, y0, w, h):
    """A walkway of boards on a beam, lashed with rope at its ends."""
    for y in range(h):
        for x in range(w):
            if y < 8:                                     # the boards
                if y in (0, 7) or x in (0, w - 1) or x % 16 == 0:
                    c = OUTLINE if y == 7 or x in (0, w - 1) else ramp(WOOD, 0.2)
                else:
                    c = ramp(WOOD, 0.85 - 0.06 * y + 0.2 * (fractal(x * 3, y, 4, 223 + x // 16) - 0.5))
                    if y == 3 and x % 16 in (2, 13):
                        c = ramp(STONE, 0.9)              # nail heads
            elif 4 <= x < w - 4 and y < 16:               # the beam under them
                if x in (4, w - 5) or y == 15:
                    c = OUTLINE
                else:
                    c = ramp(WOOD, 0.45 - 0.03 * (y - 8) + 0.15 * (fractal(x * 2, y, 6, 227) - 0.5))
            elif y >= 16 and (abs(x - (y - 12)) < 2 or abs((w - 1 - x) - (y - 12)) < 2):
                c = ramp(WOOD, 0.3)                       # braces toward the middle
            else:
                continue
            if y < 16 and (6 <= x < 10 or w - 10 <= x < w - 6) and y > 6:
                c = mix((196, 170, 110), OUTLINE, 0.4 if y % 2 else 0.0)   # rope
            img.put(x0 + x, y0 + y, c)


def logs(img, x0, y0, w, h):
    """Four sawn log ends stacked in a frame of bark."""
    def inner(x, y):
        cx, cy = (x // 16) * 16 + 8, (y // 16) * 16 + 8
        r = ((x - cx + 0.5) ** 2 + (y - cy + 0.5) ** 2) ** 0.5
        if r < 6.5:
            return ramp(WOOD, 0.9 if int(r * 1.3) % 2 else 0.7)
        if r < 7.5:
            return ramp(WOOD, 0.25)
        return ramp(LOAM, 0.6 + 0.3 * dither(x, y))
    framed(img, x0, y0, w, h, OUTLINE, inner)


PAINTERS = [column, lintel, ashlar, spire, shelf, boulder, post, planks, logs]
