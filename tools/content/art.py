"""Painting helpers shared by the picture generators: repeatable noise, colour ramps,
and text rendered by ImageMagick from a DejaVu font as a coverage mask."""
import functools
import math
import subprocess

from bmpfile import parse_ppm


def hash2(x, y, seed):
    """A repeatable pseudo-random value in [0, 1) for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


@functools.lru_cache(maxsize=None)
def cell_corners(x0, y0, cell, seed, period_x, period_y):
    """The lattice values at the four corners of one noise cell, hashed once per cell."""
    def corner(cx, cy):
        if period_x:
            cx %= period_x // cell
        if period_y:
            cy %= period_y // cell
        return hash2(cx, cy, seed)
    return corner(x0, y0), corner(x0 + 1, y0), corner(x0, y0 + 1), corner(x0 + 1, y0 + 1)


def value_noise(x, y, cell, seed, period_x=None, period_y=None):
    """Smooth noise of the given cell size; with a period it wraps, so the picture tiles."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    c00, c10, c01, c11 = cell_corners(x0, y0, cell, seed, period_x, period_y)
    top = c00 * (1 - fx) + c10 * fx
    bottom = c01 * (1 - fx) + c11 * fx
    return top * (1 - fy) + bottom * fy


@functools.lru_cache(maxsize=None)
def fractal(x, y, cell, seed, octaves=3, period_x=None, period_y=None):
    """Octaves of value noise, each half the cell and half the weight of the one before;
    remembered, as the painters ask for the same texels many times over."""
    total, weight, amp = 0.0, 0.0, 1.0
    for o in range(octaves):
        total += amp * value_noise(x, y, max(1, cell >> o), seed + o, period_x, period_y)
        weight += amp
        amp *= 0.5
    return total / weight


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ramp(stops, t):
    """Colour at t in [0, 1] along a list of (position, colour) stops."""
    t = max(0.0, min(1.0, t))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0)
    return stops[-1][1]


def bevel(x, y, w, h, t_mid, ramp_stops, edge=1):
    """Colour of a lit block: light on the top and left edges, dark on the others."""
    if x < edge or y < edge:
        return ramp(ramp_stops, 1.0)
    if x >= w - edge or y >= h - edge:
        return ramp(ramp_stops, 0.05)
    return ramp(ramp_stops, t_mid)


def framed(img, x0, y0, w, h, outline, inner):
    """A solid piece with a one-pixel outline; inner(x, y) colours the rest (None leaves it empty)."""
    for y in range(h):
        for x in range(w):
            c = outline if x in (0, w - 1) or y in (0, h - 1) else inner(x, y)
            if c is not None:
                img.put(x0 + x, y0 + y, c)


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    """Ordered-dither threshold in (0, 1): two flat colours blend the way old games did."""
    return (BAYER4[y & 3][x & 3] + 0.5) / 16.0


def text_mask(font, pointsize, text, kerning=0, antialias=True):
    """Coverage of text in [0, 1] per pixel, as a list of rows, plus width and height."""
    cmd = ["convert", "-background", "black", "-fill", "white", "-font", font,
           "-pointsize", str(pointsize), "-kerning", str(kerning)]
    cmd.append("-antialias" if antialias else "+antialias")
    cmd += ["label:" + text.replace("%", "%%"), "-trim", "+repage", "-depth", "8", "ppm:-"]
    img = parse_ppm(subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout)
    return [[img.get(x, y)[0] / 255.0 for x in range(img.w)] for y in range(img.h)], img.w, img.h


def grow(mask, w, h, radius):
    """The mask widened by radius pixels (a square brush), for outlines and shadows."""
    out = [[0.0] * (w + 2 * radius) for _ in range(h + 2 * radius)]
    for y in range(h):
        for x in range(w):
            v = mask[y][x]
            if v <= 0:
                continue
            for dy in range(2 * radius + 1):
                row = out[y + dy]
                for dx in range(2 * radius + 1):
                    if row[x + dx] < v:
                        row[x + dx] = v
    return out


def paint_text(img, x0, y0, mask, w, h, colour_at, outline=None, outline_radius=1,
               shadow=None, shadow_offset=(2, 2)):
    """Draws text from its mask: shadow, then outline, then a fill whose colour may vary
    with the position inside the text (colour_at(u, v) with u, v in [0, 1])."""
    if shadow is not None or outline is not None:
        wide = grow(mask, w, h, outline_radius)
    if shadow is not None:
        sx, sy = shadow_offset
        for y in range(h + 2 * outline_radius):
            for x in range(w + 2 * outline_radius):
                if wide[y][x] > 0.5:
                    img.put(x0 + x - outline_radius + sx, y0 + y - outline_radius + sy, shadow)
    if outline is not None:
        for y in range(h + 2 * outline_radius):
            for x in range(w + 2 * outline_radius):
                if wide[y][x] > 0.5:
                    img.put(x0 + x - outline_radius, y0 + y - outline_radius, outline)
    for y in range(h):
        for x in range(w):
            a = mask[y][x]
            if a <= 0.0:
                continue
            c = colour_at(x / max(1, w - 1), y / max(1, h - 1))
            if a < 1.0:
                under = img.get(x0 + x, y0 + y) if 0 <= x0 + x < img.w and 0 <= y0 + y < img.h else c
                c = mix(under, c, a)
            img.put(x0 + x, y0 + y, c)
