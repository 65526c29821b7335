/*
 * Keeps what a walk carries from object to object: the bytes counted so far, the heights of
 * top-level pictures and a printable type name. A record checked against a sheet sees only a
 * height noted before it.
 */
#include "guard/datafile_walk.h"

#include "data/printable_text.h"

bool countRead(DatafileWalk &walk, uint64_t bytes)
{
    // Subtracting avoids a sum that could wrap; readBytes grows only after this test, so it stays
    // within the limit.
    if (bytes > MAX_DATAFILE_BYTES - walk.readBytes)
        return refuse(walk.why, "the file holds more than %llu MB",
                      static_cast<unsigned long long>(MAX_DATAFILE_BYTES >> 20));
    walk.readBytes += bytes;
    return true;
}

void notePictureHeight(DatafileWalk &walk, int slot, RecordCursor in)
{
    if (slot < 0 || slot >= DATA_SLOT_COUNT)
        return;
    int widthPx, heightPx;
    // A picture cut off before its height counts as 0 rows.
    walk.pictureHeightPx[slot] = takeBigWord(in, widthPx) && takeBigWord(in, heightPx) ? heightPx : 0;
}

int sheetHeightPx(const DatafileWalk &walk, SlotUse use)
{
    if (use == USE_SPRITE_RECORD)
        return walk.pictureHeightPx[SLOT_LEVEL_SHEET];
    if (use == USE_ANIM_RECORD)
        return walk.pictureHeightPx[SLOT_CHARACTER_SHEET];
    return 0;
}

SlotUse topSlotUse(int slot)
{
    return slot >= 0 && slot < DATA_SLOT_COUNT ? slotUse(slot) : USE_NONE;
}

void nameObjectType(DatafileWalk &walk, int32_t type)
{
    const char typeBytes[] = {static_cast<char>(type >> 24 & 0xFF), static_cast<char>(type >> 16 & 0xFF),
                              static_cast<char>(type >> 8 & 0xFF), static_cast<char>(type & 0xFF)};
    size_t typeLength = sizeof typeBytes;
    // Trailing spaces are cut, but four spaces still leave one character.
    while (typeLength > 1 && typeBytes[typeLength - 1] == ' ')
        --typeLength;
    printableText(typeBytes, typeLength, walk.typeName, sizeof walk.typeName);
}
