#include "data/printable_text.h"

#include <cstdio>
#include <cstring>

void printableText(const char *text, size_t length, char *out, size_t size)
{
    constexpr size_t ESCAPE_CHARS = 4;  // \xNN
    if (size == 0)
        return;
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        const bool plain = byte >= ' ' && byte <= '~' && byte != '\\';
        const size_t needed = plain ? 1 : ESCAPE_CHARS;
        if (used + needed >= size)
            break;
        if (plain)
            out[used] = static_cast<char>(byte);
        else
            snprintf(out + used, ESCAPE_CHARS + 1, "\\x%02X", byte);
        used += needed;
    }
    out[used] = '\0';
}

void printableString(const char *text, char *out, size_t size)
{
    printableText(text, strlen(text), out, size);
}
