#pragma once
// Handing Allegro exactly the bytes the game checked: a sealed in-memory file that stays
// open for the rest of the run, which nothing on disk can change after the check.
#include <cstddef>
#include <string>

// Copies `bytes` into a sealed memory file named `name` and writes to `path` the name
// that opens it ("/proc/self/fd/N"); false when the system offers neither.
bool makeSealedCopy(const char *name, const std::string &bytes, char *path, size_t size);
