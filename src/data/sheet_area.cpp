#include "data/sheet_area.h"

bool canCutFromSheet(const BITMAP *sheet, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && x < sheet->w && y < sheet->h && w > 0 && h > 0;
}
