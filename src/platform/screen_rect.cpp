#include "platform/screen_rect.h"

#include <algorithm>

ScreenRect centredOn(const ScreenRect &area, int w, int h)
{
    return {area.x + std::max(0, (area.w - w) / 2), area.y + std::max(0, (area.h - h) / 2), w, h};
}

bool covers(const ScreenRect &outer, const ScreenRect &inner)
{
    // In 64 bits: a corner plus a size from the server may pass INT_MAX.
    const auto end = [](int start, int size) { return static_cast<long long>(start) + size; };
    return inner.x >= outer.x && inner.y >= outer.y && end(inner.x, inner.w) <= end(outer.x, outer.w) &&
           end(inner.y, inner.h) <= end(outer.y, outer.h);
}
