#pragma once
// Allegro's rule for the areas that the records cut out of a sheet.
#include <allegro.h>

// Whether create_sub_bitmap can make the w x h area at (x, y) of `sheet`: its origin
// lies on the sheet and it is not empty. An area that runs past the sheet's right or
// bottom edge qualifies; Allegro clips it there, so the sub-bitmap, and every reader
// that keeps to its size, stays on the sheet.
bool canCutFromSheet(const BITMAP *sheet, int x, int y, int w, int h);

// An area of a sheet as the sprite and frame units of the records give it: x, y, width
// and height as 16-bit numbers after the unit's first word.
struct SheetArea {
    int x;
    int y;
    int w;
    int h;
};
SheetArea unitArea(const unsigned char *unit);

// The rows create_sub_bitmap keeps a pointer for when it cuts `area` from a sheet
// `sheetHeightPx` tall: the height clipped at the sheet's bottom, 0 for an area that
// starts below it.
int subBitmapRows(const SheetArea &area, int sheetHeightPx);
