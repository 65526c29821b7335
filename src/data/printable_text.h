#pragma once
// Text from untrusted bytes made fit for a console message.
#include <cstddef>

// Copies `length` bytes of `text` to `out` (of `size` bytes, always terminated), writing
// each byte outside printable ASCII, and the backslash, as a \xNN escape. Cuts the copy
// short rather than splitting an escape.
void printableText(const char *text, size_t length, char *out, size_t size);
// The same for a zero-terminated text.
void printableString(const char *text, char *out, size_t size);
