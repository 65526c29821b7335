#pragma once
// The level's size, which the camera keeps within; the level reader sets it.

constexpr int DEFAULT_LEVEL_WIDTH_PX = 2048;
constexpr int DEFAULT_LEVEL_HEIGHT_PX = 1536;

extern int levelWidth;    // level size in pixels, set by a level-size entry
extern int levelHeight;
