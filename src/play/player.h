#pragma once
// Player control and physics, once per frame.
#include "play/object.h"

// 1 from the frame a jump starts until a frame ends with vy not negative.
extern int jumpActive;

// Points the player at the head of state s's chain, carrying its offsets.
void enterState(Object *player, ObjectState s);
// Keys, speeds, gravity, movement, ground, walls and jumps; TRUE when a wall stood
// on the player's right in this frame.
int updatePlayer(Object *player, const Object *obstacleList);
