#pragma once
// Whether the process may still take a given amount of memory: for library code that
// cannot be allowed to run out part way (Allegro's datafile loader frees a datafile
// twice when an allocation fails inside it).
#include <cstdint>

// Headroom on top of the amount asked for: the allocator's own rounding and top pad,
// the packfile buffers, and what the library's other threads take meanwhile.
constexpr uint64_t MEMORY_ROOM_MARGIN_BYTES = uint64_t{4} << 20;
constexpr uint64_t MEMORY_ROOM_MARGIN_DIVISOR = 8;  // and an eighth of the amount

// True when `bytes`, with the margins, can be mapped at once right now: within the
// address-space limit (ulimit -v) and, under strict overcommit, the commit limit. The
// mapping is given back at once, untouched.
bool roomFor(uint64_t bytes);
