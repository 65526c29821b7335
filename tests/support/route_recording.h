#pragma once
// A recorded run along a route: the keys of every frame and the way points it must pass.
#include "support/play_harness.h"

#include <string>
#include <vector>

// When the player first reaches column x, its feet lie between rows top and bottom.
struct WayPoint {
    int x, top, bottom;
};

struct Recording {
    std::vector<FrameKeys> frames;
    std::vector<WayPoint> wayPoints;
    std::string error;  // empty when the file was read whole
};

// "<frames> <keys>" lines (keys: R, L, J in any mix, or - for none), "way <x> <top> <bottom>"
// lines, "#" comments.
Recording readRecording(const std::string &path);
