#include "platform/retrace.h"

#include "platform/frame_margin.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t RETRACE_PERIOD_NS = NS_PER_S / RETRACE_RATE_HZ;
// Woken later than this past the beat, the beat moves to the wake-up, so that the
// next frame still gets a whole period instead of a short catch-up one.
constexpr int64_t RETRACE_LATE_WAKE_NS = 2000000;

// The last beat.
int64_t lastRetraceNs;
// The beat of the frame startFrame began and its planned start; 0 when none is under way.
int64_t frameBeatNs;
int64_t frameStartNs;
FrameMargin frameMargin;

int64_t monotonicNowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * NS_PER_S + now.tv_nsec;
}

void sleepUntil(int64_t wakeNs)
{
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(wakeNs / NS_PER_S);
    deadline.tv_nsec = static_cast<long>(wakeNs % NS_PER_S);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// Sleeps until `beatNs` unless that has passed, and makes the beat the last one.
void keepBeat(int64_t beatNs)
{
    if (monotonicNowNs() < beatNs)
        sleepUntil(beatNs);
    const int64_t wokeNs = monotonicNowNs();
    lastRetraceNs = wokeNs - beatNs > RETRACE_LATE_WAKE_NS ? wokeNs : beatNs;
}

// The frame startFrame began: its cost teaches the margin, and its picture goes out on
// its beat, or at once if it is already late; a frame a little late keeps the beat.
void waitFrameBeat()
{
    noteFrameCost(frameMargin, monotonicNowNs() - frameStartNs);
    const int64_t beatNs = frameBeatNs;
    frameBeatNs = 0;
    keepBeat(beatNs);
}

} // namespace

void startRetraceClock()
{
    lastRetraceNs = monotonicNowNs();
    frameBeatNs = 0;
}

void waitRetrace()
{
    if (frameBeatNs != 0) {
        waitFrameBeat();
        return;
    }
    int64_t beatNs = lastRetraceNs + RETRACE_PERIOD_NS;
    const int64_t nowNs = monotonicNowNs();
    // Past the beat already (after rest(), a stall, a frame that ran long): the beat
    // starts again from now, so the frame just drawn still stays up a whole retrace
    // instead of being replaced at once.
    if (nowNs >= beatNs)
        beatNs = nowNs + RETRACE_PERIOD_NS;
    keepBeat(beatNs);
}

void startFrame()
{
    const int64_t marginNs = frameMarginNs(frameMargin, RETRACE_PERIOD_NS);
    int64_t beatNs = lastRetraceNs + RETRACE_PERIOD_NS;
    const int64_t nowNs = monotonicNowNs();
    // Too late for this beat's start (the first frame, a long last one): the beat waits
    // for the frame's margin, so the picture before stays up a little longer instead.
    if (beatNs - marginNs < nowNs)
        beatNs = nowNs + marginNs;
    frameBeatNs = beatNs;
    frameStartNs = beatNs - marginNs;
    if (nowNs < frameStartNs)
        sleepUntil(frameStartNs);
}
