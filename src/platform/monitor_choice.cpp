/*
 * Clips each reported monitor to the screen, drops those with nothing left, and picks one of the
 * rest. The result is the clipped rectangle, not the one reported.
 */
#include "platform/monitor_choice.h"

#include <algorithm>

namespace {

// The part of `area` on `screen`; of no size when none of it is.
ScreenRect onScreen(const ScreenRect &area, const ScreenRect &screen)
{
    // 64 bits: a server may report any int, and x + w must not overflow.
    const long long left = std::max<long long>(area.x, screen.x);
    const long long top = std::max<long long>(area.y, screen.y);
    const long long right = std::min<long long>(static_cast<long long>(area.x) + area.w,
                                                static_cast<long long>(screen.x) + screen.w);
    const long long bottom = std::min<long long>(static_cast<long long>(area.y) + area.h,
                                                 static_cast<long long>(screen.y) + screen.h);
    // On a screen 1920 wide, a monitor at x 1900 with width 200 keeps 1900 to 1920, so 20. One
    // starting at 1920 has right equal to left and gets no size.
    if (right <= left || bottom <= top)
        return {static_cast<int>(left), static_cast<int>(top), 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

bool holds(const ScreenRect &area, int x, int y)
{
    // The right and bottom edges are outside: x 0 with width 1920 holds 1919 but not 1920, so
    // side-by-side monitors never both claim the pointer.
    return x >= area.x && y >= area.y && x - area.x < area.w && y - area.y < area.h;
}

} // namespace

ScreenRect chooseMonitor(const MonitorLayout &layout)
{
    std::vector<Monitor> usable;
    for (const Monitor &m : layout.monitors) {
        const ScreenRect area = onScreen(m.area, layout.screen);
        if (area.w > 0 && area.h > 0)
            usable.push_back({area, m.primary});
    }
    if (usable.empty())
        return layout.screen;
    for (const Monitor &m : usable)
        if (m.primary)
            return m.area;
    if (layout.pointerKnown)
        for (const Monitor &m : usable)
            if (holds(m.area, layout.pointerX, layout.pointerY))
                return m.area;
    return usable.front().area;
}
