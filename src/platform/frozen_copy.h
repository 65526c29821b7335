#pragma once
// A copy of bytes in memory that nothing can change, reached by a file name: for readers
// that take only a name (load_datafile), so that they read exactly the bytes checked.
#include <cstddef>

constexpr size_t FROZEN_COPY_PATH_SIZE = 64;
// Where the running process's descriptors are reached by name.
constexpr const char *OWN_DESCRIPTORS_FOLDER = "/proc/self/fd";

struct FrozenCopy {
    int descriptor;                     // open on the copy; -1 when there is none
    char path[FROZEN_COPY_PATH_SIZE];   // the name to open it by
    char folder[FROZEN_COPY_PATH_SIZE]; // the private folder of a copy on disk; empty for one in memory
};

// Copies `size` bytes into a memory file (memfd_create) sealed against writing, growing
// and shrinking, named `descriptorsFolder`/N. Where that name does not reach the copy
// (no /proc), the copy is a read-only file in a folder of its own under /tmp (mode 0700):
// only this user and root could still change it, and they can change the running game
// anyway. False, with errno set and nothing left behind, when neither can be made.
bool makeFrozenCopy(const unsigned char *bytes, size_t size, FrozenCopy *copy,
                    const char *descriptorsFolder = OWN_DESCRIPTORS_FOLDER);

// Closes the copy and removes a copy on disk with its folder.
void dropFrozenCopy(FrozenCopy *copy);
