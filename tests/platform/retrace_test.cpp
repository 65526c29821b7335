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
// How many times a test of the beat may run before its figures count.
constexpr int TIMING_ATTEMPTS = 3;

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

// Frames begun by startFrame come out on a steady 70 Hz beat, and each starts only a
// little before its beat: the keys it reads are fresh when its picture is shown.
TEST(Retrace, StartedFramesKeepTheBeatAndStartLateInTheirPeriod)
{
    constexpr int FRAMES = RETRACE_RATE_HZ;
    constexpr double WORK_S = 0.0005;
    struct Run {
        double spanS, shortestS;
        int lateStarts;
        bool held() const
        {
            return spanS >= (FRAMES - 1) * PERIOD_S * 0.99 && spanS < (FRAMES - 1) * PERIOD_S * 1.25 &&
                   shortestS >= PERIOD_S * 0.8 && lateStarts >= FRAMES * 9 / 10;
        }
    };
    const auto second = [] {
        waitRetrace();
        double start = 0;
        double last = 0;
        Run run{0, 1.0, 0};
        for (int i = 0; i < FRAMES; ++i) {
            startFrame();
            const double began = secondsOf(CLOCK_MONOTONIC);
            usleep(static_cast<useconds_t>(WORK_S * 1e6));
            waitRetrace();
            const double shown = secondsOf(CLOCK_MONOTONIC);
            if (i == 0)
                start = shown;
            else
                run.shortestS = shown - last < run.shortestS ? shown - last : run.shortestS;
            last = shown;
            run.lateStarts += shown - began < PERIOD_S / 2 ? 1 : 0;
        }
        run.spanS = last - start;
        return run;
    };
    // A loaded machine may deschedule the test itself; the beat must hold in one of a few
    // seconds, which a pacing that drifts, catches up or starts early never does.
    Run run = second();
    for (int attempt = 1; attempt < TIMING_ATTEMPTS && !run.held(); ++attempt)
        run = second();
    EXPECT_GE(run.spanS, (FRAMES - 1) * PERIOD_S * 0.99);
    EXPECT_LT(run.spanS, (FRAMES - 1) * PERIOD_S * 1.25);
    EXPECT_GE(run.shortestS, PERIOD_S * 0.8) << "no short catch-up frames";
    EXPECT_GE(run.lateStarts, FRAMES * 9 / 10) << "frames start in the second half of their period";
}

// A frame that runs past its beat is shown at once; once a few frames have run long,
// the frames after them start earlier, so that the same work ends on the beat again.
TEST(Retrace, FramesThatRunLongAreShownAtOnceAndTheNextStartEarlier)
{
    constexpr double LONG_WORK_S = 0.006;
    constexpr int LONG_FRAMES = 3;
    struct Run {
        double lateWaitS, lastIntervalS;
        bool held() const { return lateWaitS < PERIOD_S / 4 && lastIntervalS < PERIOD_S * 1.2; }
    };
    const auto frames = [] {
        for (int i = 0; i < 10; ++i) {
            startFrame();
            waitRetrace();
        }
        Run run{};
        startFrame();
        usleep(static_cast<useconds_t>(PERIOD_S * 1.5 * 1e6));
        const double late = secondsOf(CLOCK_MONOTONIC);
        waitRetrace();
        run.lateWaitS = secondsOf(CLOCK_MONOTONIC) - late;
        double shown = 0;
        for (int i = 0; i <= LONG_FRAMES; ++i) {
            startFrame();
            usleep(static_cast<useconds_t>(LONG_WORK_S * 1e6));
            waitRetrace();
            const double before = shown;
            shown = secondsOf(CLOCK_MONOTONIC);
            run.lastIntervalS = shown - before;
        }
        return run;
    };
    // As above: one of a few tries must show it, which a margin that never adapts cannot.
    Run run = frames();
    for (int attempt = 1; attempt < TIMING_ATTEMPTS && !run.held(); ++attempt)
        run = frames();
    EXPECT_LT(run.lateWaitS, PERIOD_S / 4) << "a late frame waits for no beat";
    EXPECT_LT(run.lastIntervalS, PERIOD_S * 1.2) << "the same work is done by the beat";
}

// A wait without a frame begun keeps the whole-retrace rule, whatever frames came before.
TEST(Retrace, AWaitWithoutAFrameBegunStillLastsARetrace)
{
    startFrame();
    waitRetrace();
    usleep(50000);
    const double start = secondsOf(CLOCK_MONOTONIC);
    waitRetrace();
    EXPECT_GE(secondsOf(CLOCK_MONOTONIC) - start, PERIOD_S * 0.95);
}

} // namespace
