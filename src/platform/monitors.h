#pragma once
// Asking the X server for its monitors: RandR 1.5's monitors, else Xinerama's screens,
// else none (the whole screen then stands for one monitor).
#include "platform/monitor_choice.h"

// The layout of the X screen now; `desktop` is the screen when the server cannot be
// asked at all.
MonitorLayout askMonitorLayout(const ScreenRect &desktop);
