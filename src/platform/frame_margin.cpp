#include "platform/frame_margin.h"

#include <algorithm>

void noteFrameCost(FrameMargin &margin, int64_t costNs)
{
    const int64_t faded = margin.costPeakNs - margin.costPeakNs / FRAME_COST_FADE_SHARE;
    margin.costPeakNs = std::max(std::max<int64_t>(costNs, 0), faded);
}

int64_t frameMarginNs(const FrameMargin &margin, int64_t periodNs)
{
    // A cost beyond a period cannot be hidden: the frame then starts at once after the last.
    const int64_t peak = std::min(margin.costPeakNs, periodNs);
    return std::min(std::max(peak + FRAME_MARGIN_SPARE_NS, FRAME_MARGIN_MIN_NS), periodNs);
}
