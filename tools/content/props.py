"""The things that stand on the ground or float in the ruins, the cliffs, the old town and
the timber stretch (the meadow's are in level_sheet.py): for each a wall piece 32 x 128, a
block 32 x 32, a low thing to hop on 32 x 32 where the stretch has one, and ledges 24 high;
and the wall piece of the level's right end.

The collision probes read a wall at a picture's outer columns and the ground at its top
solid pixel, so walls and blocks are solid rectangles to their edges, and every ledge is
solid along its whole top row. Walls are built of wall pieces stacked on one another, so
a wall piece repeats every WALL_PERIOD rows with no line at its top or bottom: a stack of
them shows no joint where one piece meets the next.
"""
import math

from art import bevel, dither, fractal, framed, hash2, mix, ramp
from looks import BRICK, COBBLE, LICHEN, LOAM, OCHRE, OUTLINE, PLASTER, ROCK, STONE, WEATHERED, WOOD, weathered

WALL_PERIOD = 128   # the height of a wall piece: its texture repeats after it


def column(img, x0, y0, w, h):
    """A fluted column of weathered grey drums, ochre crusts across them, chipped here and
    there; a drum is 32 rows, so drums run on from one piece to the next."""
    for y in range(h):
        for x in range(w):
            if x in (0, w - 1):
                c = OUTLINE
            elif y % 32 == 31:
                c = ramp(WEATHERED, 0.1)                     # the joint between two drums
            else:
                flute = (x - 2) % 6
                t = 0.8 - 0.45 * (x / w) + (0.12 if flute == 1 else -0.22 if flute == 4 else 0)
                n = fractal(x, y, 8, 201, octaves=2, period_y=WALL_PERIOD)
                c = weathered(x * 2, y, t + 0.1 * (n - 0.5), 202)
                if hash2(x // 3, y // 5 % (WALL_PERIOD // 5), 203) > 0.95:
                    c = ramp(WEATHERED, 0.35)               # chips in the stone
            img.put(x0 + x, y0 + y, c)


def lintel(img, x0, y0, w, h):
    """A carved beam of weathered stone: a lit top, a row of dentils, a shadowed underside."""
    for y in range(h):
        for x in range(w):
            dentil = y >= h - 7
            if dentil and (x % 8 in (6, 7)) and 4 < x < w - 5:
                continue                                   # the gaps between dentils
            if x in (0, w - 1) or y in (0, h - 1) or y == h - 8:
                c = OUTLINE
            elif y == 1:
                c = ramp(WEATHERED, 1.0)
            elif dentil:
                c = bevel(x % 8, y - (h - 7), 6, 6, 0.45, WEATHERED)
            else:
                t = 0.7 - 0.4 * (y / h) + 0.15 * (fractal(x, y, 8, 205, octaves=2) - 0.5)
                c = weathered(x, y * 3, t, 206)
                if y == 7:
                    c = ramp(WEATHERED, 0.25)              # the groove of the cornice
            img.put(x0 + x, y0 + y, c)


def ashlar(img, x0, y0, w, h):
    """A dressed block of grey stone with a carved rosette, stained ochre at one corner."""
    def inner(x, y):
        r = ((x - w / 2 + 0.5) ** 2 + (y - h / 2 + 0.5) ** 2) ** 0.5
        if 5.5 < r < 7 or r < 2:
            return ramp(WEATHERED, 0.2 if x + y > w else 0.9)
        c = bevel(x - 1, y - 1, w - 2, h - 2, 0.5 + 0.15 * (fractal(x, y, 8, 207) - 0.5), WEATHERED, edge=2)
        return mix(c, ramp(OCHRE, 0.5), 0.45) if x + (h - y) < 14 and 1 < x and y < h - 2 else c
    framed(img, x0, y0, w, h, OUTLINE, inner)


def rubble(img, x0, y0, w, h):
    """A fallen capital of grey stone, cracked through, ochre in its scrolls."""
    def inner(x, y):
        if abs(x - (6 + y // 2)) < 0.8 and 3 < y < h - 3:
            return ramp(WEATHERED, 0.05)                   # the crack
        if y < 8:                                          # the scrolled top
            r = min(((x - 6) ** 2 + (y - 4) ** 2) ** 0.5, ((x - (w - 7)) ** 2 + (y - 4) ** 2) ** 0.5)
            if r < 3.5:
                return ramp(OCHRE, 0.9 if r < 1.5 else 0.35)
        return bevel(x - 1, y - 1, w - 2, h - 2, 0.42 + 0.25 * fractal(x, y, 8, 209), WEATHERED, edge=2)
    framed(img, x0, y0, w, h, OUTLINE, inner)


def spire(img, x0, y0, w, h):
    """A column of stacked rough rock, each slab 32 rows and lit on its upper left, lichen
    along the top of each."""
    for y in range(h):
        slab = y // 32
        by = y % 32
        for x in range(w):
            if x in (0, w - 1):
                c = OUTLINE
            elif by == 31:
                c = ramp(ROCK, 0.05)
            else:
                n = fractal(x, y, 8, 211 + slab, octaves=3)
                t = 0.35 + 0.35 * n - 0.2 * (x / w) + (0.25 if by < 2 else 0)
                c = ramp(ROCK, t)
                if by < 3 and hash2(x, slab, 213) > 0.6:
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
    """A squared timber post with an iron band every 64 rows, so posts stack seamlessly."""
    for y in range(h):
        for x in range(w):
            if x in (0, w - 1):
                c = OUTLINE
            elif y % 64 in (20, 21, 22, 23):
                c = ramp(STONE, 0.7 if y % 64 == 20 else 0.3)     # an iron band
                if x in (4, w - 5):
                    c = ramp(STONE, 1.0)                          # its rivets
            else:
                grain = fractal(x * 3, y * 0.5, 8, 221, octaves=2, period_y=WALL_PERIOD // 2)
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


def pine_crate(img, x0, y0, w, h):
    """A crate of pale pine boards laid across, with dark corner posts and a rope handle."""
    def inner(x, y):
        if x < 4 or x >= w - 4:
            return bevel(x % 28, y, 4, h - 2, 0.4, WOOD)                    # the corner posts
        if (y - 1) % 6 == 5:
            return ramp(WOOD, 0.25)                                          # gaps between boards
        c = mix(ramp(WOOD, 0.75 + 0.2 * (fractal(x * 3, y, 6, 229) - 0.5)), (236, 214, 160), 0.35)
        if 12 <= x < w - 12 and y in (13, 14):
            c = mix((196, 170, 110), OUTLINE, 0.3 if x % 2 else 0.0)         # the rope
        return c
    framed(img, x0, y0, w, h, OUTLINE, inner)


# The old town: brick and plaster.

def render_patch(x, y, seed, period_y=None):
    """How much plaster still covers the brick at (x, y): 0 where it has fallen away."""
    return fractal(x, y, 16, seed, octaves=3, period_y=period_y)


def pier(img, x0, y0, w, h):
    """A brick pier in stretcher bond, rendered in plaster that has fallen off in patches;
    bond and patches repeat every WALL_PERIOD rows."""
    for y in range(h):
        row = y // 8
        for x in range(w):
            if x in (0, w - 1):
                c = OUTLINE
                img.put(x0 + x, y0 + y, c)
                continue
            render = render_patch(x, y, 241, WALL_PERIOD)
            bx, by = (x - 1 + (8 if row % 2 else 0)) % 16, y % 8
            if render > 0.52:
                c = ramp(PLASTER, 0.25 if render < 0.56 else 0.6 + 0.25 * (1 - x / w) + 0.1 * dither(x, y))
            elif by == 7 or bx == 15:
                c = ramp(PLASTER, 0.1)
            else:
                shade = hash2((x - 1 + (8 if row % 2 else 0)) // 16, row % (WALL_PERIOD // 8), 243)
                c = ramp(BRICK, 0.3 + 0.3 * shade + (0.15 if by == 0 else 0) - 0.15 * (x / w))
            img.put(x0 + x, y0 + y, c)


def quoin(img, x0, y0, w, h):
    """A plastered block with a brick showing at each corner where the render broke off."""
    def inner(x, y):
        corner = (x < 9) == (y < 9) and (x < 9 or x >= w - 9) and (y < 9 or y >= h - 9)
        if corner:
            return ramp(BRICK, 0.2 if (y % 8 == 7 or x % 8 == 7) else 0.55)
        return bevel(x - 1, y - 1, w - 2, h - 2, 0.55 + 0.1 * (fractal(x, y, 8, 245) - 0.5), PLASTER, edge=2)
    framed(img, x0, y0, w, h, OUTLINE, inner)


def bricks(img, x0, y0, w, h):
    """A pallet of new bricks, bound with two straps."""
    def inner(x, y):
        if y >= h - 5:
            return ramp(WOOD, 0.3 if y == h - 5 else 0.6)                    # the pallet
        if x in (9, 22):
            return ramp(COBBLE, 0.8 if y % 2 else 0.6)                       # the straps
        row = y // 6
        if y % 6 == 5 or (x + (4 if row % 2 else 0)) % 10 == 9:
            return ramp(PLASTER, 0.2)
        return ramp(BRICK, 0.6 + 0.25 * hash2((x + (4 if row % 2 else 0)) // 10, row, 247))
    framed(img, x0, y0, w, h, OUTLINE, inner)


def cornice(img, x0, y0, w, h):
    """A plastered cornice: a lit moulding on top, brick corbels under it, shadow between."""
    for y in range(h):
        for x in range(w):
            corbel = y >= 12
            if corbel and (x % 12 >= 7 or not 3 < x < w - 4):
                continue                                   # air between the corbels
            if x in (0, w - 1) or y == 0 or y == h - 1 or y == 11:
                c = OUTLINE
            elif corbel:
                c = ramp(BRICK, 0.65 - 0.04 * (y - 12) if x % 12 < 6 else 0.25)
                if y % 4 == 3:
                    c = ramp(PLASTER, 0.15)
            else:
                t = 0.95 - 0.06 * y + 0.1 * (fractal(x, y, 8, 249, octaves=2) - 0.5)
                c = ramp(PLASTER, t)
                if y == 5:
                    c = ramp(PLASTER, 0.3)                 # the groove of the moulding
            img.put(x0 + x, y0 + y, c)


# The end of the level.

GOLD = [(0.0, (70, 44, 10)), (0.5, (196, 150, 40)), (1.0, (255, 236, 150))]
CHEQUER = ((236, 232, 220), (24, 22, 30))   # the light and the dark squares of the banner


def finish(img, x0, y0, w, h):
    """The wall at the right end: a chequered banner in a frame of gilt, bound by a gilt
    ring with a red jewel every 64 rows, so that it reads as the goal from any height and
    looks like nothing else in the level. Solid to its edges, as every wall piece is."""
    ring_h = 7
    for y in range(h):
        for x in range(w):
            ring = y % 64
            if x in (0, w - 1):
                c = OUTLINE
            elif ring < ring_h:
                c = ramp(GOLD, 0.95 - 0.12 * ring - 0.25 * (x / w))      # the ring, lit on top
                if ring == ring_h - 1:
                    c = OUTLINE
                elif abs(x - w // 2 + 0.5) + abs(ring - 3) < 3:
                    c = mix((230, 40, 40), (120, 0, 10), (x - w // 2 + ring) / 6 + 0.5)   # the jewel
            elif x < 4 or x >= w - 4:
                edge = x if x < 4 else w - 1 - x
                c = ramp(GOLD, (0.9, 0.65, 0.3)[edge - 1] - (0.3 if x >= w - 4 else 0))
            else:
                square = ((x - 4) // 8 + y // 8) % 2
                fold = 0.1 * math.sin(2 * math.pi * (x - 4) / 12)       # the cloth hangs in folds
                c = mix(CHEQUER[square], OUTLINE, 0.1 + fold + 0.2 * (x / w) + 0.05 * dither(x, y))
            img.put(x0 + x, y0 + y, c)


PAINTERS = [column, lintel, ashlar, rubble, spire, shelf, boulder, post, planks, logs, pine_crate,
            pier, quoin, bricks, cornice, finish]
