/*
 * Feeds lists of frame costs, in nanoseconds, to a fresh FrameMargin and checks the margin that
 * comes out for a 70 Hz period. The order of costs matters, since old ones drop out once
 * FRAME_COSTS_KEPT newer ones have followed.
 */
#include "platform/frame_margin.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int64_t MS = 1000000;
constexpr int64_t PERIOD_NS = 1000000000 / 70;

// The margin starts empty on each call, so cases share no history; an empty list asks for the
// margin before any frame was noted.
int64_t marginAfter(const std::vector<int64_t> &costs)
{
    FrameMargin margin{};
    for (int64_t cost : costs)
        noteFrameCost(margin, cost);
    return frameMarginNs(margin, PERIOD_NS);
}

// The margin covers the recent costs but the few longest, with some spare, within its bounds.
TEST(FrameMargin, CoversTheRecentCostsButTheFewLongest)
{
    std::vector<int64_t> steady(FRAME_COSTS_KEPT, MS / 2);
    std::vector<int64_t> twoLong = steady;
    twoLong[10] = twoLong[20] = 9 * MS;
    std::vector<int64_t> threeLong = twoLong;
    // With 9, 9 and 6 ms the two longest are passed over, and the third sets the margin at 6 ms
    // plus the spare.
    threeLong[30] = 6 * MS;
    struct Case {
        const char *what;
        std::vector<int64_t> costs;
        int64_t marginNs;
    };
    const Case cases[] = {
        {"no frame yet", {}, FRAME_MARGIN_MIN_NS},
        {"cheap frames", {MS / 10, MS / 5}, FRAME_MARGIN_MIN_NS},
        {"steady frames", steady, MS / 2 + FRAME_MARGIN_SPARE_NS},
        {"two long frames passed over", twoLong, MS / 2 + FRAME_MARGIN_SPARE_NS},
        {"the third longest covered", threeLong, 6 * MS + FRAME_MARGIN_SPARE_NS},
        {"negative costs from a clock step", {-50 * MS, -50 * MS, -50 * MS}, FRAME_MARGIN_MIN_NS},
        {"frames longer than a period", {40 * MS, 40 * MS, 40 * MS}, PERIOD_NS},
    };
    for (const Case &c : cases)
        EXPECT_EQ(marginAfter(c.costs), c.marginNs) << c.what;
}

// Long frames are forgotten once a second of frames has come after them.
TEST(FrameMargin, LongFramesAreForgottenAfterTheFramesKept)
{
    std::vector<int64_t> costs(3, 8 * MS);
    // Two are passed over, so this makes exactly FRAME_COSTS_KEPT costs, the three long ones
    // first. One more pushes out the oldest, and the two left are passed over.
    costs.resize(3 + FRAME_COSTS_KEPT - FRAME_COSTS_PASSED_OVER - 1, MS / 2);
    EXPECT_EQ(marginAfter(costs), 8 * MS + FRAME_MARGIN_SPARE_NS) << "the last long one is still kept";
    costs.push_back(MS / 2);
    EXPECT_EQ(marginAfter(costs), MS / 2 + FRAME_MARGIN_SPARE_NS);
}

} // namespace
