/*
 * Keeps recent frame costs in a ring and derives the next frame's head start from the third
 * longest.
 */
#include "platform/frame_margin.h"

#include <algorithm>
#include <functional>
#include <iterator>

static_assert(FRAME_COSTS_PASSED_OVER < FRAME_COSTS_KEPT, "some costs are covered");

void noteFrameCost(FrameMargin &margin, int64_t costNs)
{
    margin.costNs[margin.nextCost] = std::max<int64_t>(costNs, 0);
    margin.nextCost = (margin.nextCost + 1) % FRAME_COSTS_KEPT;
}

int64_t frameMarginNs(const FrameMargin &margin, int64_t periodNs)
{
    int64_t longest[FRAME_COSTS_PASSED_OVER + 1];
    // Sorts into a copy: the ring's own order tells which cost is oldest.
    std::partial_sort_copy(std::begin(margin.costNs), std::end(margin.costNs), std::begin(longest),
                           std::end(longest), std::greater<int64_t>());
    const int64_t covered = std::min(longest[FRAME_COSTS_PASSED_OVER], periodNs);
    // A covered cost of 200000 gives 700000, raised to 1000000; the period caps last, so it beats
    // the minimum.
    return std::min(std::max(covered + FRAME_MARGIN_SPARE_NS, FRAME_MARGIN_MIN_NS), periodNs);
}
