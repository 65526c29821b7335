#include "fuzz_support.h"

#include "data/data_failure.h"
#include "support/allegro_env.h"

#include <cstring>

namespace {
void throwRejected(const char *, int exitCode, LibraryAtFailure)
{
    throw RecordRejected{exitCode};
}
}  // namespace

void startAllegroOnce()
{
    useAllegroWithoutScreen();
    dataFailureHandler = throwRejected;
}

std::unique_ptr<unsigned char[]> exactCopy(const uint8_t *bytes, size_t size)
{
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
    const long x = offset % pitch / 2;
    const long y = offset / pitch;
    return x + sprite->w <= sheet->w && y + sprite->h <= sheet->h;
}
