#pragma once
// How the record readers end the process on a malformed record.

// Called after the reader has printed its message. The game's handler is exit();
// tests and fuzzers install one that does not return by unwinding instead, so that
// a bad record can be tried without killing the process.
using DataFailureHandler = void (*)(int exitCode);
extern DataFailureHandler dataFailureHandler;

[[noreturn]] void endWithDataFailure(int exitCode);
