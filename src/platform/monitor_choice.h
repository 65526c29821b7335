#pragma once
// Which monitor of the X screen the game shows itself on: a pure choice over the
// monitors' rectangles, so that every layout can be tested without an X server
// (monitors.h asks the server).
#include "platform/screen_rect.h"

#include <vector>

struct Monitor {
    ScreenRect area;
    bool primary;
};

// What the X server said: its screen, the monitors on it (none when it could not
// tell) and the pointer, when it is on that screen.
struct MonitorLayout {
    ScreenRect screen;
    std::vector<Monitor> monitors;
    bool pointerKnown;
    int pointerX, pointerY;
};

// The game's monitor: the primary one, else the one holding the pointer, else the
// first. Each monitor is taken as far as it lies on the screen; those of no size
// there do not count, and with none left the whole screen is the monitor.
ScreenRect chooseMonitor(const MonitorLayout &layout);
