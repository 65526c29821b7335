#pragma once
// The level sprite table record and the level record.
#include "play/dimensions.h"
#include "play/level_size.h"
#include "play/object.h"

#include <allegro.h>
#include <cstddef>

// The units of both records: a sprite entry, an obstacle, a tag or a level size.
constexpr size_t LEVEL_UNIT_BYTES = 10;

// Cuts the sprites out of the sheet, appends the obstacles and sets the level size.
// A malformed record ends the process with the record's message and exit code.
void readLevel(DATAFILE *data, int sheetSlot, int spritesSlot, int levelSlot,
               Object *obstacleList, BITMAP *spriteTable[]);
