/*
 * Escapes regular expression metacharacters with a backslash and anchors both ends, so a.b becomes
 * ^a\.b$.
 */
#include "support/exact_pattern.h"

std::string exactly(const std::string &text)
{
    std::string pattern = "^";
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}
