/*
 * Halves the leftover space on each axis, clamping negative margins to zero.
 */
#include "platform/screen_rect.h"

#include <algorithm>

ScreenRect centredOn(const ScreenRect &area, int w, int h)
{
    return {area.x + std::max(0, (area.w - w) / 2), area.y + std::max(0, (area.h - h) / 2), w, h};
}
