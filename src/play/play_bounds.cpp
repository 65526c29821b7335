/*
 * Saturates 64-bit coordinate sums to fit 32 bits.
 */
#include "play/play_bounds.h"

#include <algorithm>

int32_t boundedCoord(int64_t v)
{
    // Clamped before narrowing: 2^31 becomes 2^30 instead of wrapping negative.
    return static_cast<int32_t>(std::clamp<int64_t>(v, -PLAY_COORD_LIMIT_PX, PLAY_COORD_LIMIT_PX));
}
