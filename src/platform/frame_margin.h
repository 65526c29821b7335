#pragma once
// How early in its period a level frame starts: just early enough for its keys, its
// composition and its copy into the picture to be done by the beat. Learnt from the
// frames' own recent cost, so it is small on a quiet machine and grows when frames run
// long. One frame now and then past its beat costs little: it is shown at once, and the
// beat holds (see retrace.cpp); so the margin covers all but the few longest recent frames.
#include <cstdint>

// The costs of about a second of frames at 70 Hz are kept.
constexpr int FRAME_COSTS_KEPT = 64;
// The margin covers the recent costs but this many of the longest.
constexpr int FRAME_COSTS_PASSED_OVER = 2;
// Room kept over the cost, for a wake-up that comes a little late.
constexpr int64_t FRAME_MARGIN_SPARE_NS = 500000;
// A margin never below this: the frame's own work and the sleep's wake-up on a quiet machine.
constexpr int64_t FRAME_MARGIN_MIN_NS = 1000000;

struct FrameMargin {
    int64_t costNs[FRAME_COSTS_KEPT];  // the last frames' costs, oldest overwritten first
    int nextCost;
};

// Notes the time one frame took, from its planned start to its wait for the beat.
void noteFrameCost(FrameMargin &margin, int64_t costNs);
// How long before its beat the next frame starts; never more than `periodNs`.
int64_t frameMarginNs(const FrameMargin &margin, int64_t periodNs);
