#pragma once
// Pixel collision between the player and the obstacles.
#include "play/object.h"

#include <cstdint>

// 16 after a ground test that hit, 0 after one that missed.
extern int snapMargin;

// TRUE for the 15-bit mask colour (magic pink), FALSE for every other pixel.
int isMaskPixel(uint16_t pixel);

// The first obstacle of the list that the player meets in each way, or null.
Object *findGround(Object player, const Object *sentinel);
Object *findSupport(Object player, const Object *sentinel);
Object *findRightWall(Object player, const Object *sentinel);
Object *findLeftWall(Object player, const Object *sentinel);

// World y of the first solid pixel of column `column` of the object's picture, or -1.
int surfaceY(Object object, int column);
