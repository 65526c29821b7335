/*
 * Decodes an area from a record unit and applies Allegro's clipping rule to it.
 */
#include "data/sheet_area.h"

#include "data/record_bytes.h"

bool canCutFromSheet(const BITMAP *sheet, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && x < sheet->w && y < sheet->h && w > 0 && h > 0;
}

SheetArea unitArea(const unsigned char *unit)
{
    return {readU16(unit + 2), readU16(unit + 4), readU16(unit + 6), readU16(unit + 8)};
}

int subBitmapRows(const SheetArea &area, int sheetHeightPx)
{
    if (area.y >= sheetHeightPx)
        return 0;
    // With y 190 and h 20 on a 200-row sheet, 10 rows are left.
    return area.h < sheetHeightPx - area.y ? area.h : sheetHeightPx - area.y;
}
