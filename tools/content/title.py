#!/usr/bin/env python3
"""The title picture, 320 x 169, in three areas that the title screen copies out:
  (0, 0, 320, 40)    the strip: rolling hills that repeat every 320 pixels, so two
                     copies side by side scroll without a seam;
  (0, 40, 232, 116)  the centre piece: the "Korvale X" logo;
  (0, 156, 77, 13)   the corner piece: the version plate.
The logo and the plate stand on the title screen's own blue, 15-bit (8, 12, 28).

usage: title.py <dejavu font dir> <out.bmp>
"""
import math
import sys

from art import fractal, mix, paint_text, ramp, text_mask
from bmpfile import SCALE5, Image, snap15, write_bmp24

W, H = 320, 169
STRIP_H = 40
CENTRE = (0, 40, 232, 116)
CORNER = (0, 156, 77, 13)
LOGO_MARGIN = 8
BACKDROP = (SCALE5[8], SCALE5[12], SCALE5[28])
CHROME = [(0.0, (255, 255, 255)), (0.42, (170, 200, 255)), (0.5, (30, 40, 110)),
          (0.6, (90, 130, 220)), (1.0, (230, 245, 255))]
FIRE = [(0.0, (255, 250, 170)), (0.4, (255, 190, 40)), (0.75, (230, 70, 20)), (1.0, (150, 20, 10))]


def periodic_height(x, waves):
    """A skyline that repeats every W pixels: sums of sines with whole cycles per W."""
    return sum(a * math.sin(2 * math.pi * (k * x / W) + p) for k, a, p in waves)


def strip(img):
    for x in range(W):
        far = 14 + periodic_height(x, [(2, 4, 0.3), (5, 2, 1.1), (11, 1, 2.0)])
        near = 26 + periodic_height(x, [(3, 4, 2.2), (7, 2, 0.5), (13, 1, 1.7)])
        for y in range(STRIP_H):
            if y < far:
                c = ramp([(0, BACKDROP), (1, (120, 150, 240))], y / STRIP_H)
            elif y < near:
                c = mix((60, 110, 150), (40, 80, 120), (y - far) / 20.0)
                if fractal(x, y, 8, 3, period_x=W) > 0.62:
                    c = mix(c, (30, 60, 100), 0.5)
            else:
                depth = y - near
                if depth < 2:
                    c = (150, 230, 90)
                elif depth < 5:
                    c = (70, 180, 50)
                else:
                    n = fractal(x, y, 8, 5, period_x=W)
                    c = mix((40, 130, 40), (20, 80, 30), n + (depth - 5) / 20.0)
                    # a row of flowers, spaced to divide the width evenly
                    if depth == 7 and x % 20 == int(4 + 10 * fractal(x // 20, 1, 1, 9, period_x=16)):
                        c = (255, 230, 80)
            img.put(x, y, c)


def sparkle(img, cx, cy, r):
    """A four-pointed glint: thin white rays that fade out from a bright centre."""
    for d in range(-r, r + 1):
        k = 1.0 - abs(d) / (r + 1)
        for x, y in ((cx + d, cy), (cx, cy + d)):
            if 0 <= x < img.w and 0 <= y < img.h:
                img.put(x, y, mix(img.get(x, y), (255, 255, 255), k))
    for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        img.put(cx + dx, cy + dy, mix(img.get(cx + dx, cy + dy), (220, 235, 255), 0.6))


def centre_piece(img):
    x0, y0, w, h = CENTRE
    img.fill_rect(x0, y0, w, h, BACKDROP)
    fonts = sys.argv[1]
    # a big burning X behind the name
    mask, xw, xh = text_mask(fonts + "/DejaVuSans-Bold.ttf", 110, "X")
    paint_text(img, x0 + (w - xw) // 2, y0 + (h - xh) // 2 + 4, mask, xw, xh,
               lambda u, v: ramp(FIRE, v + 0.15 * math.sin(u * 9)), outline=(60, 10, 10),
               outline_radius=2, shadow=(20, 20, 70), shadow_offset=(4, 4))
    # the largest name that leaves the piece a margin of backdrop all round
    size = 40
    while True:
        mask, tw, th = text_mask(fonts + "/DejaVuSerif-Bold.ttf", size, "KORVALE", kerning=1)
        if tw + 2 * LOGO_MARGIN <= w:
            break
        size -= 1
    tx, ty = x0 + (w - tw) // 2, y0 + 30
    # a pale rim around the dark outline lifts the name off the blue
    paint_text(img, tx, ty, mask, tw, th, lambda u, v: (170, 200, 255), outline=(150, 185, 255),
               outline_radius=3, shadow=(12, 18, 70), shadow_offset=(3, 4))
    paint_text(img, tx, ty, mask, tw, th, lambda u, v: ramp(CHROME, v),
               outline=(5, 10, 40), outline_radius=2)
    for sx, sy, r in ((tx + 5, ty + 3, 7), (tx + tw * 3 // 5, ty + th - 4, 5), (tx + tw - 5, ty + 3, 8)):
        sparkle(img, sx, sy, r)
    # keep the backdrop exact around the logo; only the painted parts differ from it
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if img.get(x, y) == (255, 0, 255):
                img.put(x, y, BACKDROP)


def corner_piece(img):
    x0, y0, w, h = CORNER
    img.fill_rect(x0, y0, w, h, BACKDROP)
    for x in range(w):
        img.put(x0 + x, y0, (140, 170, 255))
        img.put(x0 + x, y0 + h - 1, (20, 30, 90))
    for y in range(h):
        img.put(x0, y0 + y, (140, 170, 255))
        img.put(x0 + w - 1, y0 + y, (20, 30, 90))
    mask, tw, th = text_mask(sys.argv[1] + "/DejaVuSans-Bold.ttf", 9, "VERSION 0.01", antialias=False)
    paint_text(img, x0 + (w - tw) // 2, y0 + (h - th) // 2, mask, tw, th,
               lambda u, v: (255, 255, 255), shadow=(10, 10, 50), shadow_offset=(1, 1))


def main():
    img = Image(W, H, BACKDROP)
    strip(img)
    centre_piece(img)
    corner_piece(img)
    write_bmp24(snap15(img), sys.argv[2])


if __name__ == "__main__":
    main()
