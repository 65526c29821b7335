#pragma once
// How early in its period a level frame starts: just early enough for its keys, its
// composition and its copy into the picture to be done by the beat. Learnt from the
// frames' own cost, so it is small on a quiet machine and grows when a frame runs long.
#include <cstdint>

struct FrameMargin {
    int64_t costPeakNs;  // the longest recent cost, fading a little with every frame
};

// A margin never below this: the frame's own work and the sleep's wake-up on a quiet machine.
constexpr int64_t FRAME_MARGIN_MIN_NS = 1500000;
// Room kept over the longest recent cost, for a wake-up that comes late on a loaded machine.
constexpr int64_t FRAME_MARGIN_SPARE_NS = 1000000;
// Each frame the peak loses this share of itself: a long frame is forgotten over a few seconds.
constexpr int64_t FRAME_COST_FADE_SHARE = 128;

// Notes the time one frame took, from its planned start to its wait for the beat.
void noteFrameCost(FrameMargin &margin, int64_t costNs);
// How long before its beat the next frame starts; never more than `periodNs`.
int64_t frameMarginNs(const FrameMargin &margin, int64_t periodNs);
