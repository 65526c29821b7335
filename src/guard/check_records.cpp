// What the game's record readers build at the start of the level, bounded by the
// record's own size: level_reader.cpp makes an obstacle for each obstacle unit and a
// sub-bitmap of the level sheet for each sprite unit, anim_reader.cpp a frame and a
// sub-bitmap of the character sheet for each frame unit of each of the player's chains.
// create_sub_bitmap keeps a row pointer for each row of the area, clipped at the sheet's
// bottom, so a frame unit of 14 bytes can cost half a megabyte.
#include "data/anim_reader.h"
#include "data/level_reader.h"
#include "data/sheet_area.h"
#include "guard/object_check.h"
#include "play/object.h"

#include <allegro.h>

namespace {

constexpr uint64_t ROW_POINTER_BYTES = sizeof(unsigned char *);
// What malloc adds to each of these small blocks.
constexpr uint64_t MALLOC_OVERHEAD_BYTES = 16;
constexpr uint64_t OBSTACLE_BYTES = sizeof(Object) + MALLOC_OVERHEAD_BYTES;
constexpr uint64_t FRAME_BYTES = sizeof(AnimFrame) + MALLOC_OVERHEAD_BYTES;

// Every unit after the header read as an area of the sheet: the sub-bitmaps the reader
// could make of them, whatever the tags say.
uint64_t subBitmapBytes(const RecordCursor &in, size_t unitBytes, int sheetHeightPx)
{
    uint64_t bytes = 0;
    for (size_t at = RECORD_HEADER_BYTES; at <= in.size && in.size - at >= unitBytes; at += unitBytes) {
        const int rows = subBitmapRows(unitArea(in.bytes + at), sheetHeightPx);
        bytes += sizeof(BITMAP) + static_cast<uint64_t>(rows) * ROW_POINTER_BYTES + MALLOC_OVERHEAD_BYTES;
    }
    return bytes;
}

uint64_t units(const RecordCursor &in, size_t unitBytes)
{
    return in.size < RECORD_HEADER_BYTES ? 0 : (in.size - RECORD_HEADER_BYTES) / unitBytes;
}

} // namespace

bool checkRecordBuild(RecordCursor &in, SlotUse use, int sheetHeightPx, LoadBudget &budget, Problem &why)
{
    switch (use) {
    case USE_LEVEL_RECORD:
        return charge(budget, units(in, LEVEL_UNIT_BYTES) * OBSTACLE_BYTES, why, "building its obstacles");
    case USE_SPRITE_RECORD:
        return charge(budget, subBitmapBytes(in, LEVEL_UNIT_BYTES, sheetHeightPx), why, "cutting its sprites");
    case USE_ANIM_RECORD: {
        // A unit may be read as a frame of each chain.
        const uint64_t frames = units(in, ANIM_UNIT_BYTES) * FRAME_BYTES;
        const uint64_t bytes = subBitmapBytes(in, ANIM_UNIT_BYTES, sheetHeightPx) + frames;
        return charge(budget, bytes * OBJECT_STATE_COUNT, why, "cutting its animation frames");
    }
    default:
        return true;
    }
}
