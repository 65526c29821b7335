// The level readers on any pair of records. Input: two bytes, high first, giving the
// sprite table record's length; that many bytes of it; the level record is the rest.
#include "fuzz_support.h"

#include "data/level_reader.h"
#include "play/object_list.h"

#include <cstdlib>

namespace {
constexpr int SHEET_W_PX = 64;
constexpr int SHEET_H_PX = 48;
constexpr size_t SPLIT_BYTES = 2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    static BITMAP *sheet = create_bitmap_ex(15, SHEET_W_PX, SHEET_H_PX);
    if (size < SPLIT_BYTES)
        return 0;
    const size_t rest = size - SPLIT_BYTES;
    size_t spritesSize = static_cast<size_t>(data[0] << 8 | data[1]);
    if (spritesSize > rest)
        spritesSize = rest;
    const size_t levelSize = rest - spritesSize;
    auto sprites = exactCopy(data + SPLIT_BYTES, spritesSize);
    auto level = exactCopy(data + SPLIT_BYTES + spritesSize, levelSize);

    DATAFILE slots[3]{};
    slots[0] = {sheet, DAT_BITMAP, 0, nullptr};
    slots[1] = {sprites.get(), DAT_DATA, static_cast<long>(spritesSize), nullptr};
    slots[2] = {level.get(), DAT_DATA, static_cast<long>(levelSize), nullptr};
    auto *obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    BITMAP *spriteTable[SPRITE_TABLE_SIZE]{};
    levelWidth = DEFAULT_LEVEL_WIDTH_PX;
    levelHeight = DEFAULT_LEVEL_HEIGHT_PX;
    try {
        readLevel(slots, 0, 1, 2, obstacleList, spriteTable);
    } catch (const RecordRejected &rejected) {
        FUZZ_CHECK(rejected.exitCode >= 1 && rejected.exitCode <= 9);
    }

    // Whatever was made, complete or not, is sound: sprites on the sheet, every
    // obstacle showing one of them at its size.
    for (BITMAP *sprite : spriteTable)
        FUZZ_CHECK(!sprite || liesInside(sprite, sheet));
    for (Object *o = obstacleList->next; o; o = o->next) {
        FUZZ_CHECK(o->cur == &o->anims[0]);
        FUZZ_CHECK(o->spriteIndex >= 0 && o->spriteIndex < SPRITE_TABLE_SIZE);
        FUZZ_CHECK(o->cur->bitmap && o->cur->bitmap == spriteTable[o->spriteIndex]);
        FUZZ_CHECK(o->w == o->cur->bitmap->w && o->h == o->cur->bitmap->h);
    }

    freeObjectList(obstacleList);
    free(obstacleList);
    for (BITMAP *sprite : spriteTable)
        destroy_bitmap(sprite);
    return 0;
}
