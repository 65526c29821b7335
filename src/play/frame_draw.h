#pragma once
// Camera, composition of a level frame and the status line.
#include "play/game_run.h"

constexpr int STATUS_TEXT_SIZE = 256;
// The status strip covers the frame's lowest rows, from this one down.
constexpr int STATUS_STRIP_HEIGHT_PX = 20;
constexpr int STATUS_STRIP_TOP_ROW = SCREEN_HEIGHT_PX - STATUS_STRIP_HEIGHT_PX;

extern int cameraLag;     // camera lead, pixels; negative runs ahead to the right
extern int frameNumber;   // frames shown so far
extern char statusText[STATUS_TEXT_SIZE];

// Draws every obstacle through the camera at (targetX, targetY), limited to the level.
void drawObstacles(const Object *list, BITMAP *dest, int targetX, int targetY);
// One level frame: camera, backdrop, obstacles, player, status strip, then
// run.showFrame to wait for the retrace and show it.
void drawFrame(GameRun &run, int wallRight);
