#pragma once
// Pixel collision between the player and the obstacles.
#include "play/object.h"

#include <cstdint>

// 16 after a probeGround call that hit, 0 after one that missed.
extern int snapMargin;

// TRUE for the 15-bit mask colour (magic pink), FALSE for every other pixel.
int isMaskPixel(uint16_t pixel);

// Each probe answers TRUE when the player meets the obstacle in its own way.
int probeGround(Object player, const Object *obstacle);
int probeSupport(Object player, const Object *obstacle);
int probeRightWall(Object player, const Object *obstacle);
int probeLeftWall(Object player, const Object *obstacle);

// The first obstacle of the list that the matching probe hits, or null.
Object *findGround(Object player, const Object *sentinel);
Object *findSupport(Object player, const Object *sentinel);
Object *findRightWall(Object player, const Object *sentinel);
Object *findLeftWall(Object player, const Object *sentinel);

// World y of the first solid pixel of column `column` of the object's picture, or -1.
int surfaceY(Object object, int column);
