#include "data/level_reader.h"

#include "data/data_failure.h"
#include "data/record_bytes.h"
#include "data/sheet_area.h"
#include "play/dimensions.h"
#include "play/object_list.h"

#include <cstdio>

namespace {

constexpr int MISC_LEVEL_SIZE = 1;

// Exit codes, one per failure.
constexpr int SPRITES_BAD_MAGIC = 1;
constexpr int SPRITES_BAD_TAG = 2;
constexpr int LEVEL_BAD_MAGIC = 3;
constexpr int LEVEL_BAD_TAG = 4;
constexpr int LEVEL_NO_OBSTACLES = 5;
constexpr int LEVEL_BAD_MISC = 6;
constexpr int RECORD_ENDS_EARLY = 7;
constexpr int SPRITE_NOT_ON_SHEET = 8;
constexpr int OBSTACLE_WITHOUT_SPRITE = 9;

[[noreturn]] void fail(int exitCode)
{
    endWithDataFailure("Invalid datafile\n", exitCode, CLOSE_LIBRARY_FIRST);
}

// The failures that show the unit found in place of the expected tag.
[[noreturn]] void failShowing(const unsigned char *unit, int exitCode)
{
    char found[LEVEL_UNIT_BYTES + 1];
    copyTag(unit, LEVEL_UNIT_BYTES, found);
    char message[sizeof found + sizeof "\nInvalid datafile\n"];
    snprintf(message, sizeof message, "%s\nInvalid datafile\n", found);
    endWithDataFailure(message, exitCode, CLOSE_LIBRARY_FIRST);
}

const unsigned char *take(RecordCursor *record, size_t n)
{
    const unsigned char *at = takeBytes(record, n);
    if (!at)
        fail(RECORD_ENDS_EARLY);
    return at;
}

const unsigned char *takeUnit(RecordCursor *record)
{
    return take(record, LEVEL_UNIT_BYTES);
}

RecordCursor recordIn(const DATAFILE &entry)
{
    return {static_cast<const unsigned char *>(entry.dat), static_cast<size_t>(entry.size), 0};
}

void checkMagic(RecordCursor *record, int exitCode)
{
    if (!matchesTag(take(record, RECORD_MAGIC_BYTES), RECORD_MAGIC_BYTES, RECORD_MAGIC))
        fail(exitCode);
    take(record, RECORD_SKIPPED_BYTES);
}

// Leaves the table entry null when Allegro cannot make the sub-bitmap. A sprite that runs
// past the sheet's right or bottom edge is clipped there, and obstacles take its clipped size.
void cutSprite(const unsigned char *entry, BITMAP *sheet, BITMAP *spriteTable[])
{
    const int id = readU16(entry);
    const SheetArea area = unitArea(entry);
    if (id >= SPRITE_TABLE_SIZE || !canCutFromSheet(sheet, area.x, area.y, area.w, area.h))
        fail(SPRITE_NOT_ON_SHEET);
    // No obstacle is made yet, so nothing shows the sprite this entry replaces.
    destroy_bitmap(spriteTable[id]);
    spriteTable[id] = create_sub_bitmap(sheet, area.x, area.y, area.w, area.h);
}

// appendObject walks from the member it is given to the end of the list. `*last` starts
// at the sentinel and then holds the obstacle appended last, from which the walk takes no
// step: a level of n obstacles is set up in n steps instead of n * n / 2.
void placeObstacle(const unsigned char *entry, Object **last, BITMAP *spriteTable[])
{
    const int id = readU16(entry);
    BITMAP *picture = id < SPRITE_TABLE_SIZE ? spriteTable[id] : nullptr;
    Object *obstacle = picture ? newObstacle(picture, readS32(entry + 2), readS32(entry + 6), 0, 0, id) : nullptr;
    if (!obstacle)
        fail(OBSTACLE_WITHOUT_SPRITE);
    appendObject(*last, obstacle);
    *last = obstacle;
}

void setLevelSize(const unsigned char *entry)
{
    if (readU16(entry) != MISC_LEVEL_SIZE)
        fail(LEVEL_BAD_MISC);
    levelWidth = readS32(entry + 2);
    levelHeight = readS32(entry + 6);
}

}  // namespace

void readLevel(DATAFILE *data, int sheetSlot, int spritesSlot, int levelSlot, Object *obstacleList,
               BITMAP *spriteTable[])
{
    BITMAP *sheet = static_cast<BITMAP *>(data[sheetSlot].dat);
    RecordCursor sprites = recordIn(data[spritesSlot]);
    RecordCursor level = recordIn(data[levelSlot]);

    checkMagic(&sprites, SPRITES_BAD_MAGIC);
    if (!matchesTag(take(&sprites, RECORD_TAG_BYTES), RECORD_TAG_BYTES, "LVLSPRITES"))
        fail(SPRITES_BAD_TAG);
    checkMagic(&level, LEVEL_BAD_MAGIC);
    const unsigned char *levelTag = take(&level, RECORD_TAG_BYTES);
    if (!matchesTag(levelTag, RECORD_TAG_BYTES, "LEVEL     "))
        failShowing(levelTag, LEVEL_BAD_TAG);
    if (!matchesTag(takeUnit(&level), LEVEL_UNIT_BYTES, "OBSTACLES "))
        fail(LEVEL_NO_OBSTACLES);

    for (const unsigned char *u = takeUnit(&sprites); !matchesTag(u, LEVEL_UNIT_BYTES, "ENDSPRITES");
         u = takeUnit(&sprites))
        cutSprite(u, sheet, spriteTable);
    Object *last = obstacleList;
    for (const unsigned char *u = takeUnit(&level); !matchesTag(u, LEVEL_UNIT_BYTES, "ENDOBST   ");
         u = takeUnit(&level))
        placeObstacle(u, &last, spriteTable);
    const unsigned char *miscTag = takeUnit(&level);
    if (!matchesTag(miscTag, LEVEL_UNIT_BYTES, "MISCSTUFF "))
        failShowing(miscTag, LEVEL_BAD_MISC);
    for (const unsigned char *u = takeUnit(&level); !matchesTag(u, LEVEL_UNIT_BYTES, "ENDMISC   ");
         u = takeUnit(&level))
        setLevelSize(u);
}
