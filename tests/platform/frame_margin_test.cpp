#include "platform/frame_margin.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t MS = 1000000;
constexpr int64_t PERIOD_NS = 1000000000 / 70;

// The margin covers the longest recent cost and some spare, within its bounds.
TEST(FrameMargin, CoversTheLongestRecentCostWithinItsBounds)
{
    struct Case {
        const char *what;
        int64_t costs[3];
        int64_t marginNs;
    };
    const Case cases[] = {
        {"no frame yet", {0, 0, 0}, FRAME_MARGIN_MIN_NS},
        {"a cheap frame", {MS / 10, 0, 0}, FRAME_MARGIN_MIN_NS},
        {"the longest of three", {2 * MS, 5 * MS, 1 * MS}, 5 * MS + FRAME_MARGIN_SPARE_NS},
        {"a negative cost from a clock step", {-50 * MS, 0, 0}, FRAME_MARGIN_MIN_NS},
        {"longer than a period", {40 * MS, 0, 0}, PERIOD_NS},
    };
    for (const Case &c : cases) {
        FrameMargin margin{};
        for (int64_t cost : c.costs)
            noteFrameCost(margin, cost);
        // The two frames after the longest fade it by a hair.
        EXPECT_NEAR(static_cast<double>(frameMarginNs(margin, PERIOD_NS)), static_cast<double>(c.marginNs),
                    static_cast<double>(c.marginNs) * 2.0 / FRAME_COST_FADE_SHARE)
            << c.what;
    }
}

// A frame that ran long is forgotten over a few seconds of cheap frames, not at once.
TEST(FrameMargin, ALongFrameFadesOverSeconds)
{
    FrameMargin margin{};
    noteFrameCost(margin, 10 * MS);
    int frames = 0;
    while (frameMarginNs(margin, PERIOD_NS) > FRAME_MARGIN_MIN_NS && frames < 100000) {
        noteFrameCost(margin, MS / 10);
        ++frames;
    }
    EXPECT_GT(frames, 70) << "a second at 70 Hz at least";
    EXPECT_LT(frames, 70 * 10) << "ten seconds at most";
}

} // namespace
