#pragma once
// How far play coordinates may run before they are held: far beyond any level
// (a million screens), yet with room to add box sizes, offsets and speeds in 32 bits.
#include <cstdint>

constexpr int32_t PLAY_COORD_LIMIT_PX = INT32_C(1) << 30;

// v held within [-PLAY_COORD_LIMIT_PX, PLAY_COORD_LIMIT_PX].
int32_t boundedCoord(int64_t v);
