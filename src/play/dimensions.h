#pragma once
// The screen every frame is composed for, and the number of level sprite ids.

constexpr int SCREEN_WIDTH_PX = 320;
constexpr int SCREEN_HEIGHT_PX = 240;
constexpr int SPRITE_TABLE_SIZE = 256;
