/*
 * Times waitRetrace() on the monotonic clock, after idle pauses and over a second of calls in a
 * row. Each test makes one untimed call first, so the measured waits start from a running beat.
 * Process CPU time then tells sleeping from spinning.
 */
#include "platform/retrace.h"

#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

double secondsOf(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

constexpr double PERIOD_S = 1.0 / RETRACE_RATE_HZ;

// Every wait sleeps: a frame drawn after a pause still stays up a whole retrace.
TEST(Retrace, AfterAPauseTheNextWaitStillLastsARetrace)
{
    waitRetrace();
    for (int pause = 0; pause < 3; ++pause) {
        // At 70 Hz a period is about 14.3 ms, so 50 ms skips some three retraces; a wait that
        // caught up on them would return at once.
        usleep(50000);
        const double start = secondsOf(CLOCK_MONOTONIC);
        waitRetrace();
        EXPECT_GE(secondsOf(CLOCK_MONOTONIC) - start, PERIOD_S * 0.95);
    }
}

// 70 waits take a second at 70 Hz, and the process sleeps through them.
TEST(Retrace, KeepsA70HzBeatWithoutSpinning)
{
    constexpr int WAITS = RETRACE_RATE_HZ;
    waitRetrace();
    const double start = secondsOf(CLOCK_MONOTONIC);
    const double cpuStart = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    // Starts far above a period, so the first measured wait replaces it.
    double shortest = 1.0;
    double last = start;
    for (int i = 0; i < WAITS; ++i) {
        waitRetrace();
        const double now = secondsOf(CLOCK_MONOTONIC);
        shortest = now - last < shortest ? now - last : shortest;
        last = now;
    }
    EXPECT_GE(last - start, WAITS * PERIOD_S * 0.99);
    EXPECT_LT(last - start, WAITS * PERIOD_S * 1.25) << "a loaded machine may oversleep a little, not this much";
    EXPECT_GE(shortest, PERIOD_S * 0.8) << "no short catch-up frames";
    EXPECT_LT(secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpuStart, 0.05) << "waiting must not burn the CPU";
}

} // namespace
