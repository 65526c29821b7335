"""The five looks of the level's stretches: the surface band and the fill under it for the
ground pieces, and the colours of the lit and shaded faces where the ground drops away.

Every look paints in texture coordinates that repeat every 64 pixels both ways, so its
pieces join without a seam wherever the level places them (see level_sheet.py).

    meadow   grass and brown earth with pebbles
    ruins    weathered grey flags on buried courses of ochre-stained masonry
    cliffs   grey rock in tilted strata, lichen and dry tufts on top
    town     a cobbled street over brick footings patched with plaster
    timber   leaf litter on dark forest loam threaded with roots
"""
import functools

from art import dither, fractal, hash2, mix, ramp

PERIOD = 64   # the texture repeats every 64 pixels across and down

OUTLINE = (28, 18, 14)
EARTH = [(0.0, (52, 30, 20)), (0.35, (90, 54, 30)), (0.7, (126, 80, 42)), (1.0, (160, 106, 56))]
GRASS = [(0.0, (24, 84, 28)), (0.4, (48, 140, 36)), (0.75, (100, 190, 50)), (1.0, (180, 232, 100))]
STONE = [(0.0, (46, 46, 62)), (0.35, (84, 86, 104)), (0.7, (124, 126, 144)), (1.0, (184, 186, 198))]
# Weathered stone: warm greys, and the ochre of the stains and crusts that grow on them.
WEATHERED = [(0.0, (48, 46, 46)), (0.35, (98, 96, 92)), (0.7, (146, 142, 132)), (1.0, (198, 194, 182))]
OCHRE = [(0.0, (92, 66, 30)), (0.5, (156, 116, 48)), (1.0, (206, 168, 86))]
BRICK = [(0.0, (64, 24, 20)), (0.35, (120, 46, 34)), (0.7, (164, 76, 52)), (1.0, (206, 122, 88))]
PLASTER = [(0.0, (138, 128, 108)), (0.5, (200, 190, 162)), (1.0, (238, 232, 208))]
COBBLE = [(0.0, (36, 34, 38)), (0.4, (84, 80, 82)), (0.8, (132, 126, 122)), (1.0, (176, 170, 160))]
ROCK = [(0.0, (34, 40, 52)), (0.35, (70, 80, 96)), (0.7, (112, 122, 134)), (1.0, (168, 176, 184))]
WOOD = [(0.0, (70, 36, 16)), (0.4, (130, 76, 32)), (0.8, (184, 120, 56)), (1.0, (220, 170, 96))]
MOSS = (70, 150, 50)
LOAM = [(0.0, (20, 14, 12)), (0.4, (44, 30, 22)), (0.8, (74, 52, 34)), (1.0, (100, 72, 46))]
LEAVES = [(196, 96, 30), (220, 150, 40), (150, 50, 30), (120, 90, 40)]
LICHEN = [(0.0, (70, 90, 50)), (0.5, (130, 150, 80)), (1.0, (200, 210, 130))]
FLOWERS = [(250, 230, 90), (240, 240, 240), (230, 90, 80)]


def pebble(x, y, seed, colour, stones):
    """Small lit stones scattered on an 8-pixel lattice that repeats with the texture."""
    cells = PERIOD // 8
    px, py = x // 8, y // 8
    if hash2(px % cells, py % cells, seed) <= 0.8:
        return colour
    cx = px * 8 + 2 + int(hash2(px % cells, py % cells, seed + 1) * 4)
    cy = py * 8 + 2 + int(hash2(px % cells, py % cells, seed + 2) * 4)
    d = abs(x - cx) + abs(y - cy)
    if d <= 1:
        return ramp(stones, 0.75 if (x <= cx and y <= cy) else 0.45)
    if d == 2 and x >= cx and y >= cy:
        return mix(colour, OUTLINE, 0.5)
    return colour


# Meadow

def meadow_fill(x, y):
    n = fractal(x, y, 16, 21, octaves=3, period_x=PERIOD, period_y=PERIOD)
    c = ramp(EARTH, 0.15 + 0.6 * n)
    seam = 20 + 10 * fractal(x, 0, 32, 23, octaves=2, period_x=PERIOD)   # a wandering clay seam
    if abs((y % PERIOD) - seam) < 1.5:
        c = mix(c, EARTH[0][1], 0.5)
    return pebble(x, y, 5, c, STONE)


def meadow_top(x, y, ty, d):
    blade = int(hash2(x, 3, 31) * 3)
    if d == 0:
        return ramp(GRASS, 0.35)
    if d == 1:
        return ramp(GRASS, 1.0)
    if d < 5:
        flower = hash2(x, ty // 16, 33)
        if d == 2 and flower > 0.9:
            return FLOWERS[int(flower * 1000) % len(FLOWERS)]
        return ramp(GRASS, 0.75 - 0.1 * d + 0.2 * dither(x, y))
    if d < 7 + blade:
        return ramp(GRASS, 0.15)
    if d < 8 + blade:
        return OUTLINE
    return None


# Ruins

def weathered(x, y, t, seed):
    """Grey stone at t, stained ochre where a slow noise says so: crusts that cross joints."""
    c = ramp(WEATHERED, t)
    stain = fractal(x, y, 16, seed, octaves=3, period_x=PERIOD, period_y=PERIOD)
    if stain > 0.58:
        c = mix(c, ramp(OCHRE, 0.3 + 0.8 * t), min(0.6, (stain - 0.58) * 4))
    return c


def ruins_fill(x, y):
    """Courses of grey blocks, 16 x 8, every other course shifted by half a block."""
    row = (y % PERIOD) // 8
    bx = (x + (8 if row % 2 else 0)) % 16
    by = y % 8
    if by == 7 or bx == 15:
        return mix(ramp(WEATHERED, 0.05), OUTLINE, 0.3)
    n = fractal(x, y, 8, 131 + row, octaves=2, period_x=PERIOD, period_y=PERIOD)
    worn = hash2((x + (8 if row % 2 else 0)) // 16 % 4, row, 133)   # each block its own shade
    t = 0.22 + 0.25 * worn + 0.2 * n
    if by == 0 or bx == 0:
        t += 0.15                                                     # lit top and left edges
    return weathered(x, y, t * 0.85, 139)


def ruins_top(x, y, ty, d):
    if d == 0:
        return ramp(WEATHERED, 1.0)
    slab = (x // 16) % 4
    if d < 7:
        if x % 16 == 15:
            return ramp(WEATHERED, 0.1)
        tuft = hash2(x // 16, 7, 135) > 0.6 and x % 16 in (13, 14) and d < 3
        if tuft:
            return ramp(GRASS, 0.6 if d == 1 else 0.35)
        n = fractal(x, d, 4, 137 + slab, octaves=2)
        return weathered(x, d, 0.55 + 0.15 * slab / 3 + 0.2 * (n - 0.5) - 0.04 * d + 0.1 * dither(x, y), 141)
    if d == 7:
        return OUTLINE
    if d < 10:
        return ramp(WEATHERED, 0.12)
    return None


# The old town

def town_fill(x, y):
    """Brick footings, 16 x 8 in stretcher bond, rendered over in plaster that has fallen
    away in patches."""
    row = (y % PERIOD) // 8
    bx = (x + (8 if row % 2 else 0)) % 16
    by = y % 8
    render = fractal(x, y, 16, 181, octaves=3, period_x=PERIOD, period_y=PERIOD)
    if render > 0.56:
        edge = render < 0.6
        return ramp(PLASTER, 0.2 if edge else 0.55 + 0.3 * (render - 0.6) + 0.1 * dither(x, y))
    if by == 7 or bx == 15:
        return ramp(PLASTER, 0.1)                                     # the mortar
    shade = hash2((x + (8 if row % 2 else 0)) // 16 % 4, row, 183)
    t = 0.3 + 0.3 * shade + 0.1 * (fractal(x, y, 4, 185, octaves=2, period_x=PERIOD, period_y=PERIOD) - 0.5)
    return ramp(BRICK, t + (0.15 if by == 0 else 0))


def town_top(x, y, ty, d):
    """Rounded cobbles set in dark joints, two courses deep, on a kerb of dressed stone."""
    if d < 8:
        course = d // 4
        cx = (x + (4 if course else 0)) % 8
        cy = d % 4
        if cx == 7 or cy == 3:
            return ramp(COBBLE, 0.05)
        t = 0.45 + 0.35 * hash2((x + (4 if course else 0)) // 8, course + ty // 8, 187)
        if cx == 0 or cy == 0:
            t += 0.2                                                  # lit from the upper left
        return ramp(COBBLE, t)
    if d == 8:
        return OUTLINE
    if d < 11:
        return ramp(PLASTER, 0.15)
    return None


# Cliffs

def cliffs_fill(x, y):
    """Rock broken into facets: noise cut into a few levels, each facet lit on its upper
    left edge and shadowed on its lower right one, with strata that dip to the right."""
    def facet(px, py):
        return int(fractal(px, py, 16, 151, octaves=3, period_x=PERIOD, period_y=PERIOD) * 7)
    level = facet(x, y)
    above, below = facet(x - 1, y - 1), facet(x + 1, y + 1)
    t = 0.22 + 0.09 * level + 0.06 * (dither(x, y) - 0.5)
    if above < level:
        t += 0.3                                       # an edge catching the light
    elif below < level:
        t = 0.04                                       # a crack in shadow
    if (y + x // 4) % 21 == 0:
        t -= 0.08                                      # the dip of the strata
    return ramp(ROCK, t)


def cliffs_top(x, y, ty, d):
    if d == 0:
        return ramp(LICHEN, 0.6 + 0.3 * dither(x, y))
    if d < 3:
        tuft = hash2(x, ty // 16, 155)
        if tuft > 0.85:
            return (206, 190, 110)                       # a dry tuft
        return ramp(LICHEN, 0.45 - 0.1 * d + 0.3 * dither(x, y))
    if d < 6:
        return ramp(ROCK, 0.95 - 0.1 * d)
    if d == 6:
        return ramp(ROCK, 0.1)
    return None


# Timber

def timber_fill(x, y):
    n = fractal(x, y, 16, 171, octaves=3, period_x=PERIOD, period_y=PERIOD)
    c = ramp(LOAM, 0.2 + 0.5 * n)
    root = 30 + 20 * fractal(x, 0, 32, 173, octaves=2, period_x=PERIOD)   # a root that wanders across
    yy = y % PERIOD
    if abs(yy - root) < 1.0 or abs(yy - (root + 27) % PERIOD) < 0.8:
        c = ramp(LOAM, 0.95)
    return pebble(x, y, 175, c, STONE)


def timber_top(x, y, ty, d):
    if d < 5:
        leaf = hash2(x, y + d, 177)
        if d == 0 and leaf < 0.4:
            return LEAVES[int(leaf * 10) % len(LEAVES)]
        if leaf > 0.55:
            return mix(LEAVES[int(leaf * 100) % len(LEAVES)], OUTLINE, 0.15 * d)
        return ramp(LOAM, 0.85 - 0.1 * d)
    if d < 8:
        return ramp(LOAM, 0.5)
    if d == 8:
        return OUTLINE
    return None


# The lip is the colour of what hangs over a cliff edge; the faces tint the earth beside it.
# Texels are remembered: the ground pieces of a look paint the same texture many times.
texels = functools.lru_cache(maxsize=None)

LOOKS = {
    "meadow": {"top": texels(meadow_top), "fill": texels(meadow_fill), "lip": GRASS,
               "lit": (210, 160, 100), "shade": (30, 16, 10)},
    "ruins": {"top": texels(ruins_top), "fill": texels(ruins_fill), "lip": WEATHERED,
              "lit": (226, 222, 206), "shade": (30, 28, 28)},
    "town": {"top": texels(town_top), "fill": texels(town_fill), "lip": COBBLE,
             "lit": (240, 200, 170), "shade": (36, 14, 10)},
    "cliffs": {"top": texels(cliffs_top), "fill": texels(cliffs_fill), "lip": LICHEN,
               "lit": (200, 210, 220), "shade": (14, 18, 28)},
    "timber": {"top": texels(timber_top), "fill": texels(timber_fill), "lip": LOAM,
               "lit": (160, 110, 60), "shade": (8, 6, 4)},
}
