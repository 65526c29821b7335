#pragma once
// The level sprite table record and the level record.
#include "play/object.h"

#include <allegro.h>

constexpr int DEFAULT_LEVEL_WIDTH_PX = 2048;
constexpr int DEFAULT_LEVEL_HEIGHT_PX = 1536;

extern int levelWidth;    // level size in pixels, set by a level-size entry
extern int levelHeight;

// Cuts the sprites out of the sheet, appends the obstacles and sets the level size.
// A malformed record ends the process with the record's message and exit code.
void readLevel(DATAFILE *data, int sheetSlot, int spritesSlot, int levelSlot,
               Object *obstacleList, BITMAP *spriteTable[]);
