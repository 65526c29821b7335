#!/usr/bin/env python3
"""The maker's splash picture, 320 x 240: the Talmont Software emblem and name in
chrome and gold on a night-blue ground.

usage: splash.py <dejavu font dir> <out.bmp>
"""
import math
import sys

from art import fractal, mix, paint_text, ramp, text_mask
from bmpfile import Image, snap15, write_bmp24

W, H = 320, 240
CHROME = [(0.0, (250, 252, 255)), (0.45, (150, 170, 210)), (0.5, (40, 50, 90)),
          (0.62, (120, 150, 200)), (1.0, (235, 240, 255))]
GOLD = [(0.0, (255, 240, 160)), (0.5, (230, 170, 40)), (0.55, (150, 90, 20)), (1.0, (255, 210, 90))]


def ground(img):
    for y in range(H):
        for x in range(W):
            d = math.hypot((x - 160) / 200.0, (y - 96) / 150.0)
            glow = max(0.0, 1.0 - d)
            c = mix((4, 4, 16), (30, 36, 96), glow * glow)
            n = fractal(x, y, 32, 7) - 0.5
            c = mix(c, (60, 40, 110), max(0.0, n) * 0.6 * glow)
            img.put(x, y, c)
    # a few faint stars, kept off the emblem's glow
    for i in range(70):
        x = int(fractal(i * 17, 3, 1, 11) * 997) % W
        y = int(fractal(5, i * 23, 1, 13) * 991) % H
        if math.hypot(x - 160, y - 96) > 90:
            img.put(x, y, (90, 100, 150) if i % 3 else (170, 180, 220))


def emblem(img, cx, cy):
    """A gold ring with a stylised tower (a T with battlements) inside it."""
    for y in range(cy - 34, cy + 35):
        for x in range(cx - 34, cx + 35):
            r = math.hypot(x - cx, y - cy)
            if 24 <= r <= 31:
                t = (y - (cy - 31)) / 62.0
                c = ramp(GOLD, t)
                if r < 25 or r > 30:
                    c = mix(c, (60, 30, 0), 0.6)
                img.put(x, y, c)
            elif 31 < r <= 33:
                img.put(x, y, (20, 10, 30))
    tower = ["###.###.###",
             "###########",
             "###########",
             "....###....",
             "....###....",
             "....###....",
             "....###....",
             "...#####...",
             "..#######.."]
    cell = 3
    ox = cx - len(tower[0]) * cell // 2
    oy = cy - len(tower) * cell // 2
    def solid(tx, ty):
        return 0 <= ty < len(tower) and 0 <= tx < len(tower[0]) and tower[ty][tx] == "#"

    for ty, row in enumerate(tower):
        for tx, ch in enumerate(row):
            if ch != "#":
                continue
            for y in range(cell):
                for x in range(cell):
                    c = ramp(CHROME, (ty * cell + y) / (len(tower) * cell))
                    # lit where the shape has an edge on its upper left, dark on its lower right
                    if (x == 0 and not solid(tx - 1, ty)) or (y == 0 and not solid(tx, ty - 1)):
                        c = mix(c, (255, 255, 255), 0.6)
                    elif (x == cell - 1 and not solid(tx + 1, ty)) or (y == cell - 1 and not solid(tx, ty + 1)):
                        c = mix(c, (20, 20, 50), 0.5)
                    img.put(ox + tx * cell + x, oy + ty * cell + y, c)


def main():
    fonts, out = sys.argv[1], sys.argv[2]
    img = Image(W, H)
    ground(img)
    emblem(img, 160, 70)

    mask, w, h = text_mask(fonts + "/DejaVuSerif-Bold.ttf", 40, "TALMONT", kerning=2)
    paint_text(img, (W - w) // 2, 118, mask, w, h, lambda u, v: ramp(CHROME, v),
               outline=(10, 10, 30), shadow=(0, 0, 0), shadow_offset=(3, 3))

    mask, w, h = text_mask(fonts + "/DejaVuSans-Bold.ttf", 13, "S O F T W A R E")
    y = 118 + 44
    paint_text(img, (W - w) // 2, y, mask, w, h, lambda u, v: ramp(GOLD, v),
               outline=(20, 10, 0))
    for x in range(70, 250):
        fade = 1.0 - abs(x - 160) / 90.0
        img.put(x, y + h + 6, mix((40, 30, 60), (255, 210, 90), fade))
        img.put(x, y - 7, mix((40, 30, 60), (255, 210, 90), fade))

    mask, w, h = text_mask(fonts + "/DejaVuSans.ttf", 9, "presents")
    paint_text(img, (W - w) // 2, 214, mask, w, h, lambda u, v: (150, 160, 200))
    write_bmp24(snap15(img), out)


if __name__ == "__main__":
    main()
