#include "platform/retrace.h"

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t RETRACE_PERIOD_NS = NS_PER_S / RETRACE_RATE_HZ;
// Woken later than this past the beat, the beat moves to the wake-up, so that the
// next frame still gets a whole period instead of a short catch-up one.
constexpr int64_t RETRACE_LATE_WAKE_NS = 2000000;

int64_t nextRetraceNs;

int64_t monotonicNowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * NS_PER_S + now.tv_nsec;
}

} // namespace

void startRetraceClock()
{
    nextRetraceNs = monotonicNowNs();
}

void waitRetrace()
{
    nextRetraceNs += RETRACE_PERIOD_NS;
    const int64_t nowNs = monotonicNowNs();
    // Past the beat already (after rest(), a stall, a frame that ran long): the beat
    // starts again from now, so the frame just drawn still stays up a whole retrace
    // instead of being replaced at once.
    if (nowNs >= nextRetraceNs)
        nextRetraceNs = nowNs + RETRACE_PERIOD_NS;
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(nextRetraceNs / NS_PER_S);
    deadline.tv_nsec = static_cast<long>(nextRetraceNs % NS_PER_S);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    const int64_t wokeNs = monotonicNowNs();
    if (wokeNs - nextRetraceNs > RETRACE_LATE_WAKE_NS)
        nextRetraceNs = wokeNs;
}
