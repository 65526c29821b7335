#!/usr/bin/env python3
"""The game's icon: the running character from its own sheet on a night-blue tile
with rounded corners, the colours of the splash picture's ground.

usage: icon.py <out.xpm|out.ppm> <size-px>
       icon.py <out.h> <size-px>...

The figure is enlarged by the largest whole factor that fits, each sheet pixel a
square block, or averaged down when the icon is smaller than the figure. An XPM
is transparent outside the tile; a PPM has no transparency and shows black there.
A C header holds the icon at each size given as the window's _NET_WM_ICON wants it:
width, height, then one 0xAARRGGBB value a pixel, row by row, sizes one after another.
"""
import os
import sys

SHEET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                     "assets", "character", "sheet.xpm")
# The first running frame of assets/player.txt: x, y, w, h on the sheet.
FRAME = (0, 84, 32, 42)
MASK = (255, 0, 255)
TILE_TOP = (30, 36, 96)
TILE_BOTTOM = (4, 4, 16)
# Share of the tile the figure may fill, and the corner radius, of the icon's size.
FIGURE_SHARE = 0.86
CORNER_SHARE = 0.18
XPM_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%&*+-=@"


def read_xpm(path):
    """A one-character-per-pixel XPM with #RRGGBB colours, as rows of (r, g, b)."""
    with open(path) as f:
        strings = [line.split('"')[1] for line in f if line.startswith('"')]
    w, h, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    if cpp != 1:
        raise ValueError("%s: expected one character per pixel" % path)
    colours = {}
    for entry in strings[1:1 + ncolours]:
        value = entry[1:].split()[1]
        colours[entry[0]] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16))
    rows = strings[1 + ncolours:1 + ncolours + h]
    return [[colours[c] for c in row[:w]] for row in rows]


def figure(sheet):
    """The frame cropped to its figure's bounding box."""
    fx, fy, fw, fh = FRAME
    cells = [row[fx:fx + fw] for row in sheet[fy:fy + fh]]
    solid = [(x, y) for y, row in enumerate(cells) for x, c in enumerate(row) if c != MASK]
    x0 = min(x for x, _ in solid)
    x1 = max(x for x, _ in solid) + 1
    y0 = min(y for _, y in solid)
    y1 = max(y for _, y in solid) + 1
    return [row[x0:x1] for row in cells[y0:y1]]


def resample(fig, scale):
    """The figure at `scale`: whole factors repeat pixels, smaller ones average the
    covered sheet pixels (mostly transparent cells stay transparent)."""
    fh, fw = len(fig), len(fig[0])
    w, h = max(1, int(fw * scale)), max(1, int(fh * scale))
    if scale >= 1:
        k = int(scale)
        return [[fig[y // k][x // k] for x in range(fw * k)] for y in range(fh * k)]
    out = []
    for oy in range(h):
        row = []
        for ox in range(w):
            sy0, sy1 = int(oy / scale), max(int(oy / scale) + 1, int((oy + 1) / scale))
            sx0, sx1 = int(ox / scale), max(int(ox / scale) + 1, int((ox + 1) / scale))
            cells = [fig[y][x] for y in range(sy0, min(sy1, fh)) for x in range(sx0, min(sx1, fw))]
            solid = [c for c in cells if c != MASK]
            if len(solid) * 2 < len(cells):
                row.append(MASK)
            else:
                row.append(tuple(sum(c[i] for c in solid) // len(solid) for i in range(3)))
        out.append(row)
    return out


def in_tile(x, y, size):
    """Inside the rounded square that fills the icon."""
    r = max(1.0, size * CORNER_SHARE)
    cx = min(max(x + 0.5, r), size - r)
    cy = min(max(y + 0.5, r), size - r)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def draw_icon(size):
    """size x size rows of (r, g, b), MASK outside the tile."""
    fig = figure(read_xpm(SHEET))
    room = size * FIGURE_SHARE
    scale = min(room / len(fig), room / len(fig[0]))
    if scale >= 1:
        scale = float(int(scale))
    art = resample(fig, scale)
    ah, aw = len(art), len(art[0])
    left, top = (size - aw) // 2, (size - ah) // 2
    rows = []
    for y in range(size):
        t = y / max(1, size - 1)
        ground = tuple(int(round(a + (b - a) * t)) for a, b in zip(TILE_TOP, TILE_BOTTOM))
        row = []
        for x in range(size):
            if not in_tile(x, y, size):
                row.append(MASK)
                continue
            c = MASK
            if 0 <= y - top < ah and 0 <= x - left < aw:
                c = art[y - top][x - left]
            row.append(ground if c == MASK else c)
        rows.append(row)
    return rows


def write_xpm(rows, path):
    colours = sorted({c for row in rows for c in row if c != MASK})
    cpp = 1 if len(colours) < len(XPM_CHARS) else 2
    codes = [a + b for a in XPM_CHARS for b in XPM_CHARS] if cpp == 2 else list(XPM_CHARS)
    if len(colours) >= len(codes):
        raise ValueError("too many colours for an XPM of two characters per pixel")
    chars = {c: codes[i + 1] for i, c in enumerate(colours)}
    chars[MASK] = codes[0]
    with open(path, "w") as f:
        f.write("/* XPM */\n/* The Korvale X icon; made by tools/content/icon.py. */\n")
        f.write("static char *korvale_icon_xpm[] = {\n")
        f.write('"%d %d %d %d",\n' % (len(rows[0]), len(rows), len(colours) + 1, cpp))
        f.write('"%s c None",\n' % codes[0])
        for c in colours:
            f.write('"%s c #%02X%02X%02X",\n' % ((chars[c],) + c))
        f.write(",\n".join('"%s"' % "".join(chars[c] for c in row) for row in rows))
        f.write("};\n")


def write_ppm(rows, path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        f.write(bytes(v for row in rows for c in row for v in ((0, 0, 0) if c == MASK else c)))


def write_argb_header(sizes, path):
    values = []
    for size in sizes:
        values += [size, size]
        values += [0 if c == MASK else 0xFF000000 | c[0] << 16 | c[1] << 8 | c[2]
                   for row in draw_icon(size) for c in row]
    with open(path, "w") as f:
        f.write("/* The Korvale X icon at %s px; made by tools/content/icon.py. */\n"
                % ", ".join(str(s) for s in sizes))
        f.write("static const unsigned int korvale_icon_argb[] = {\n")
        for i in range(0, len(values), 8):
            f.write(",".join("0x%08X" % v for v in values[i:i + 8]) + ",\n")
        f.write("};\n")


USAGE = ("usage: icon.py <out.xpm|out.ppm> <size-px, 16 to 1024>\n"
         "       icon.py <out.h> <size-px, 16 to 1024>...")


def main(argv):
    sizes = argv[2:]
    if len(argv) < 3 or not all(s.isdigit() and 16 <= int(s) <= 1024 for s in sizes):
        sys.exit(USAGE)
    out = argv[1]
    ext = os.path.splitext(out)[1].lower()
    if ext == ".h":
        write_argb_header([int(s) for s in sizes], out)
        return
    writers = {".xpm": write_xpm, ".ppm": write_ppm}
    if ext not in writers:
        sys.exit("icon.py: %s: the picture is written as .xpm, .ppm or .h" % out)
    if len(sizes) != 1:
        sys.exit(USAGE)
    writers[ext](draw_icon(int(sizes[0])), out)


if __name__ == "__main__":
    main(sys.argv)
