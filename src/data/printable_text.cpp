/*
 * Copies bytes into a terminated string, writing those asciiPrintable rejects as four-character
 * escapes and stopping at the first that does not fit.
 */
#include "data/printable_text.h"

#include "data/ascii_text.h"

#include <cstdio>

namespace {
constexpr size_t ESCAPE_CHARS = 4; // \xNN
} // namespace

void printableText(const char *bytes, size_t length, char *text, size_t size)
{
    if (size == 0)
        return;
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool printable = asciiPrintable(byte);
        const size_t needed = printable ? 1 : ESCAPE_CHARS;
        // Keeps one place for the terminator, so an escape is written whole or not at all: at out
        // 0 it fits a size of 5, not 4.
        if (out + needed >= size)
            break;
        if (printable)
            text[out] = static_cast<char>(byte);
        else
            snprintf(text + out, ESCAPE_CHARS + 1, "\\x%02X", byte);
        out += needed;
    }
    text[out] = '\0';
}
