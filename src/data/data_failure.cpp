#include "data/data_failure.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

DataFailureHandler dataFailureHandler = endPrintingDataFailure;
MemoryFailureHandler memoryFailureHandler = nullptr;

void endPrintingDataFailure(const char *message, int exitCode, LibraryAtFailure library)
{
    if (library == CLOSE_LIBRARY_FIRST)
        allegro_exit();
    printf("%s", message);
    exit(exitCode);
}

void endWithDataFailure(const char *message, int exitCode, LibraryAtFailure library)
{
    dataFailureHandler(message, exitCode, library);
    // A handler that returns would let the reader go on with a bad record.
    abort();
}

void endWithoutMemory(const char *making)
{
    if (memoryFailureHandler != nullptr)
        memoryFailureHandler(making);
    abort();
}
