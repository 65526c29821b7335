/*
 * Reads the process's mapped size in pages from /proc and sets the soft address-space limit to
 * that plus the extra, leaving the hard limit unlimited.
 */
#include "support/address_space.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

void limitAddressSpaceToMore(size_t extraBytes)
{
    FILE *statm = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm == nullptr || fscanf(statm, "%lu", &pages) != 1)
        abort();
    fclose(statm);
    const rlimit limit{pages * static_cast<unsigned long>(getpagesize()) + extraBytes, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        abort();
}
