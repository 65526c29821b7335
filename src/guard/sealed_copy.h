#pragma once
// A copy of bytes in memory that nothing can change, reached by a file name: for readers
// that take only a name (load_datafile), so that they read exactly the bytes checked.
#include <cstddef>

constexpr size_t SEALED_COPY_PATH_SIZE = 64;
// Where the running process's descriptors are reached by name.
constexpr const char *OWN_DESCRIPTORS_FOLDER = "/proc/self/fd";

struct SealedCopy {
    int descriptor;                     // open on the copy; -1 when there is none
    char path[SEALED_COPY_PATH_SIZE];   // the name to open it by
    char folder[SEALED_COPY_PATH_SIZE]; // the private folder of a copy on disk; empty for one in memory
};

// The longest `name` a copy takes.
constexpr size_t NAME_MAX_LENGTH = 24;

// Copies `size` bytes into a memory file (memfd_create) called `name`, sealed against
// writing, growing and shrinking, and reached by `descriptorsFolder`/N. False, with errno
// set and nothing left behind, when the system offers no such file or that name does not
// reach it (no /proc).
bool makeSealedCopyInMemory(const char *name, const unsigned char *bytes, size_t size, SealedCopy *copy,
                          const char *descriptorsFolder = OWN_DESCRIPTORS_FOLDER);
// The same; where it cannot be made, the copy is a read-only file `name` in a folder of its
// own under /tmp (mode 0700): only this user and root could still change it, and they can
// change the running game anyway. Drop it once read, so that the folder goes too.
bool makeSealedCopy(const char *name, const unsigned char *bytes, size_t size, SealedCopy *copy,
                    const char *descriptorsFolder = OWN_DESCRIPTORS_FOLDER);

// Closes the copy and removes a copy on disk with its folder.
void dropSealedCopy(SealedCopy *copy);
