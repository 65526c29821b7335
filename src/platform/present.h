#pragma once
// The one picture the game draws, and the present step: the only code that draws on
// the real screen. Splash, fades, title and level frames all draw into
// screenPicture, 320x240 in 15-bit colour, exactly as they would onto a 320x240
// screen; presentPicture shows it enlarged by a whole number, centred on one
// monitor's part of the screen, on black.
#include "platform/screen_rect.h"

#include <allegro.h>

#include <cstdint>

// 15-bit pixels, one per possible 15-bit value, as the screen's depth packs them.
struct PixelTable {
    int depth;             // 15, 16 or 32: the screen's
    uint32_t pixel[1 << 15];
};

extern BITMAP *screenPicture;

// Makes screenPicture; call once, after the first screen mode is set. False when
// there is no memory for it.
bool createScreenPicture();
void destroyScreenPicture();
// Call after every mode switch with the new screen's scale and colour depth, and the
// part of it the picture is centred on (the game's monitor, or all of a window).
void preparePresent(int scale, int depth, const ScreenRect &area);
// Shows screenPicture on the screen now, centred on that area. presentTo draws on any
// bitmap of the screen's depth instead.
void presentPicture();
void presentTo(BITMAP *target);
// As presentTo, but only the bands of rows that changed since the picture this call
// last showed (all of them after preparePresent): the screen keeps the rest.
void presentChangesTo(BITMAP *target);
// Copies a finished 320x240 level frame into screenPicture, waits for the retrace and
// shows it.
void showFrameOnScreen(BITMAP *frame);

// Fills the table for a screen of that depth with the colour a 15-bit screen shows
// for each pixel, as the library's own conversion from 15-bit gives it; on a 16-bit
// screen the nearest 5-6-5 colour to it.
void fillPixelTable(PixelTable &table, int depth);
// Writes rowCount rows of the 15-bit `picture` from firstRow into `dest`, a memory
// bitmap of the table's depth at least `scale` times as wide and high as those
// rows: each pixel a scale x scale block of its colour, from the top of `dest`.
void scalePictureRows(const BITMAP *picture, int firstRow, int rowCount, BITMAP *dest, int scale,
                      const PixelTable &table);
