#include "main/flow_calls.h"

#include "platform/close_request.h"
#include "platform/present.h"
#include "platform/retrace.h"

#include <chrono>

namespace {

// The rest sleeps at most this long at a time, so that the close button ends it within
// a step; it ends on the clock, so the steps add no time.
constexpr int REST_STEP_MS = 10;

void restUnlessClosed(unsigned int ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (!closeRequested()) {
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (leftMs <= 0)
            return;
        rest(static_cast<unsigned>(leftMs < REST_STEP_MS ? leftMs : REST_STEP_MS));
    }
}

} // namespace

FlowCalls flowCalls = {presentPicture, waitRetrace, play_sample, play_midi, restUnlessClosed};
