#pragma once
// Reading one of the small files the game takes from disk (the settings file, allegro.cfg,
// patches.dat) whole, without blocking on a pipe or device that stands in its place.
#include <cstddef>
#include <string>

enum SmallFileRead {
    SMALL_FILE_READ,
    SMALL_FILE_MISSING,      // no such file, or a folder on the way is missing
    SMALL_FILE_NOT_REGULAR,  // a folder, FIFO, device or other non-regular file
    SMALL_FILE_TOO_LARGE,    // more than the bytes allowed
    SMALL_FILE_UNREADABLE,   // there, but cannot be opened or read
};

// Reads the regular file at `path` into `bytes` when it holds at most `maxBytes`.
SmallFileRead readSmallFile(const char *path, size_t maxBytes, std::string &bytes);

// What a result other than SMALL_FILE_READ means, for a message.
const char *describeSmallFileRead(SmallFileRead result);
