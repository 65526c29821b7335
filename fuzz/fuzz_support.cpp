/*
 * Hands a fuzzer's raw bytes to the readers as an exactly sized heap block or as one temporary
 * file rewritten on each call. startAllegroOnce has to come before the reading, as it installs the
 * handler that turns a data failure into a RecordRejected exception. The two predicates check what
 * comes back.
 */
#include "fuzz_support.h"

#include "data/data_failure.h"
#include "support/allegro_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
char inputPath[] = "/tmp/krv-fuzz-XXXXXX";

void throwRejected(const char *, int exitCode, LibraryAtFailure)
{
    throw RecordRejected{exitCode};
}

void removeInputFile()
{
    unlink(inputPath);
}
}  // namespace

const char *inputFile(const uint8_t *bytes, size_t size)
{
    static int fd = -1;
    if (fd < 0) {
        // Fills in the X's of inputPath in place, so later calls and the exit handler use the same
        // name.
        fd = mkstemp(inputPath);
        FUZZ_CHECK(fd >= 0);
        atexit(removeInputFile);
    }
    FILE *out = fopen(inputPath, "wb");
    FUZZ_CHECK(out != nullptr);
    FUZZ_CHECK(fwrite(bytes, 1, size, out) == size);
    FUZZ_CHECK(fclose(out) == 0);
    return inputPath;
}

bool printableAscii(const char *text)
{
    for (const char *c = text; *c; ++c)
        if (*c < ' ' || *c > '~')
            return false;
    return true;
}

void startAllegroOnce()
{
    useAllegroWithoutScreen();
    dataFailureHandler = throwRejected;
}

std::unique_ptr<unsigned char[]> exactCopy(const uint8_t *bytes, size_t size)
{
    // No spare bytes, so AddressSanitizer can catch a read just past the record; an empty one
    // still gets one byte.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size)
        memcpy(copy.get(), bytes, size);
    return copy;
}

bool liesInside(const BITMAP *sprite, const BITMAP *sheet)
{
    const long offset = sprite->line[0] - sheet->line[0];
    const long pitch = sheet->line[1] - sheet->line[0];
    if (sprite->w <= 0 || sprite->h <= 0 || offset < 0)
        return false;
    // Two bytes a pixel: with a pitch of 256, offset 522 gives x = 5, y = 2.
    const long x = offset % pitch / 2;
    const long y = offset / pitch;
    return x + sprite->w <= sheet->w && y + sprite->h <= sheet->h;
}
