/*
 * Walks two null-terminated strings in step, comparing lowered bytes.
 */
#include "data/ascii_text.h"

bool equalIgnoringAsciiCase(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        if (asciiLower(static_cast<unsigned char>(*a)) != asciiLower(static_cast<unsigned char>(*b)))
            return false;
        // The bytes matched, so b ends here too.
        if (*a == '\0')
            return true;
    }
}
