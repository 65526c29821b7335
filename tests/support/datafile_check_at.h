#pragma once
// The start-up check of a datafile named by its path, read as the game reads krv.dat.
#include <cstddef>

// Reads the file at `path` and checks its bytes; an unreadable file is refused as no
// datafile.
int checkDatafile(const char *path, char *problem, size_t size);
