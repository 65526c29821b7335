#pragma once
// How the record readers end the process on a malformed record, or without memory.

// Whether Allegro is shut down (closing the graphics mode) before the message is
// printed: the level readers do, the animation reader does not.
enum LibraryAtFailure { KEEP_LIBRARY, CLOSE_LIBRARY_FIRST };

// Receives the reader's message and exit code once a record has proved malformed, and
// must not return. endPrintingDataFailure is the default; the game installs its own,
// which ends through it. Tests and fuzzers install one that leaves by throwing instead,
// so that a bad record can be tried without ending the process.
using DataFailureHandler = void (*)(const char *message, int exitCode, LibraryAtFailure library);
extern DataFailureHandler dataFailureHandler;

// Shuts the library down if asked, prints `message` on standard output as it is, and
// exits with `exitCode`.
[[noreturn]] void endPrintingDataFailure(const char *message, int exitCode, LibraryAtFailure library);

// Hands the failure to dataFailureHandler.
[[noreturn]] void endWithDataFailure(const char *message, int exitCode, LibraryAtFailure library);

// Receives what a reader was making when an allocation failed ("for the level's
// obstacles") and must not return. The game installs one that ends it with its
// out-of-memory code and message; without one the process aborts.
using MemoryFailureHandler = void (*)(const char *making);
extern MemoryFailureHandler memoryFailureHandler;

// Hands the failed allocation to memoryFailureHandler.
[[noreturn]] void endWithoutMemory(const char *making);
