#pragma once
// Untrusted bytes (from krv.dat or a path on disk) shown in a message: every byte
// outside printable ASCII becomes \xNN, so no message can carry control codes to the
// terminal.
#include <cstddef>

// Writes the `length` bytes at `bytes` to `text` (always zero-terminated, cut short
// when `size` is too small, never in the middle of an escape).
void printableText(const char *bytes, size_t length, char *text, size_t size);
