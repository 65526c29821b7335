#pragma once
// What both fuzz targets share: Allegro without a screen, a failure handler that
// unwinds instead of exiting, and records copied to buffers of their exact size.
#include <allegro.h>
#include <cstddef>
#include <cstdint>
#include <memory>

// Allegro as the unit tests have it (neutral system driver, 15-bit colour), and the
// failure handler below.
void startAllegroOnce();

// Thrown by the failure handler that the targets install.
struct RecordRejected {
    int exitCode;
};

// The bytes in a buffer of exactly their size, so that AddressSanitizer sees a read
// past the record's end.
std::unique_ptr<unsigned char[]> exactCopy(const uint8_t *bytes, size_t size);

// Writes the input to the one file inputs are written to (made on the first call, removed
// at exit) and returns its path, for checks and loaders that read a file.
const char *inputFile(const uint8_t *bytes, size_t size);

// Whether a message holds printable ASCII only.
bool printableAscii(const char *text);

// Stops the run when a check on the readers' products fails.
#define FUZZ_CHECK(condition)  \
    do {                       \
        if (!(condition))      \
            __builtin_trap();  \
    } while (0)

// Whether the sub-bitmap `sprite` lies wholly inside `sheet` (of two rows or more).
bool liesInside(const BITMAP *sprite, const BITMAP *sheet);
