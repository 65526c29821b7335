#include "guard/memory_room.h"

#include <cstddef>
#include <limits>
#include <sys/mman.h>

bool roomFor(uint64_t bytes)
{
    const uint64_t margin = MEMORY_ROOM_MARGIN_BYTES + bytes / MEMORY_ROOM_MARGIN_DIVISOR;
    if (bytes > std::numeric_limits<size_t>::max() - margin)
        return false;
    const size_t wanted = static_cast<size_t>(bytes + margin);
    // Writable and private, as the allocator maps its memory, so that it is counted alike.
    void *block = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    munmap(block, wanted);
    return true;
}
