/*
 * Keeps times as single 64-bit counts, so deadlines add and subtract plainly.
 */
#include "platform/clock_time.h"

int64_t clockNowNs(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return int64_t{now.tv_sec} * NS_PER_S + now.tv_nsec;
}

timespec timespecOfNs(int64_t ns)
{
    // A deadline already past gives a zero wait; ppoll rejects negative spans.
    if (ns < 0)
        ns = 0;
    timespec at;
    at.tv_sec = static_cast<time_t>(ns / NS_PER_S);
    at.tv_nsec = static_cast<long>(ns % NS_PER_S);
    return at;
}
