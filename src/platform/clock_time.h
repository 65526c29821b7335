#pragma once
// The system clocks in nanoseconds, and back to the timespec that sleeps and waits take.
#include <cstdint>
#include <ctime>

constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t NS_PER_MS = 1000000;

int64_t clockNowNs(clockid_t clock);
// A count of nanoseconds (a time on a clock, or a span) as a timespec; below 0 as 0.
timespec timespecOfNs(int64_t ns);
