#pragma once
// Making allocations fail for real: a limit on the address space (as ulimit -v), for a
// child process or a death test.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory takes terabytes of address space.
constexpr bool ADDRESS_SPACE_CAN_BE_LIMITED = false;
#else
constexpr bool ADDRESS_SPACE_CAN_BE_LIMITED = true;
#endif

constexpr size_t MB = size_t{1} << 20;

// Lets the process map at most `extraBytes` more than it has mapped now; aborts when it
// cannot set the limit.
void limitAddressSpaceToMore(size_t extraBytes);
