#pragma once
// Player control and physics, once per frame.
#include "play/object.h"

// The bound of the run speed in either direction; the camera runs ahead from it on.
constexpr int FULL_SPEED_SUBPX_PER_FRAME = 160;
constexpr int GRAVITY_SUBPX_PER_FRAME2 = 4;

// The player's box before its first frame: its centre column is the screen's middle,
// its top the level's top.
constexpr int PLAYER_START_X_PX = 144;
constexpr int PLAYER_START_Y_PX = 0;
constexpr int PLAYER_START_W_PX = 32;
constexpr int PLAYER_START_H_PX = 42;

// 1 from the frame a jump starts until a frame ends with vy not negative.
extern int jumpActive;

// The start values: standing at rest at the start, at the head of its STOPPED chain.
// The chains themselves are left as they are.
void placePlayerAtStart(Object *player);

// Points the player at the head of state s's chain, carrying its offsets.
void enterState(Object *player, ObjectState s);
// Keys, speeds, gravity, movement, ground, walls and jumps; TRUE when a wall stood
// on the player's right in this frame.
int updatePlayer(Object *player, const Object *obstacleList);
