/*
 * Splits configuration lines into key and value, and decides whether a whole text may go to
 * Allegro's reader. The check first walks the bytes for size, zero bytes, UTF-8 form and line
 * length, and only then looks at the entries, since their lines are reliable only in well-formed
 * text. It stops at the first problem found and writes that one as the reason.
 */
#include "guard/config_text.h"

#include "data/ascii_text.h"

#include <cstdio>

namespace {

constexpr const char *SYSTEM_SECTION = "[system]";
constexpr const char *LANGUAGE_KEY = "language";

// The length of the well-formed UTF-8 character at `at` (RFC 3629: no overlong forms,
// no surrogates, nothing past U+10FFFF); 0 when there is none.
size_t utf8CharBytes(const unsigned char *at, size_t left)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned min, max;  // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, max = 0xBF;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate, as ED A0 80 does for U+D800.
        min = lead == 0xE0 ? 0xA0 : 0x80;
        max = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = lead == 0xF0 ? 0x90 : 0x80;
        max = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so at[1] is not read beyond the end of the text.
    if (left < length || at[1] < min || at[1] > max)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    return length;
}

bool refuseText(char *problem, size_t size, const char *text, int line)
{
    // `text` is itself the format, so it must hold exactly one %d, for the line.
    snprintf(problem, size, text, line);
    return false;
}

} // namespace

bool configSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool splitConfigLine(const std::string &line, std::string &key, std::string &value)
{
    size_t at = 0;
    while (at < line.size() && configSpace(line[at]))
        ++at;
    const size_t keyStart = at;
    while (at < line.size() && !configSpace(line[at]) && line[at] != '=' && line[at] != '#')
        ++at;
    // A blank line, or one starting with `#` or `=`, ends here with key and value untouched.
    if (at == keyStart)
        return false;
    key.assign(line, keyStart, at - keyStart);
    // A whole run of spaces and `=` is skipped: `volume == 80 ` gives `volume` and `80`. A `#` is
    // not, so `a #b` gives the value `#b`.
    while (at < line.size() && (configSpace(line[at]) || line[at] == '='))
        ++at;
    size_t end = line.size();
    while (end > at && configSpace(line[end - 1]))
        --end;
    value.assign(line, at, end - at);
    return true;
}

bool checkAllegroConfigText(const std::string &text, char *problem, size_t size)
{
    if (text.size() > ALLEGRO_CFG_MAX_BYTES) {
        snprintf(problem, size, "larger than %zu KiB", ALLEGRO_CFG_MAX_BYTES / 1024);
        return false;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    int line = 1;
    size_t lineBytes = 0;
    for (size_t at = 0; at < text.size();) {
        if (bytes[at] == '\r' || bytes[at] == '\n') {
            // In a CR LF pair only the LF counts, so the pair advances the line number once.
            line += bytes[at] == '\n' ? 1 : 0;
            // A lone CR ends a line too.
            if (bytes[at] == '\r' && (at + 1 == text.size() || bytes[at + 1] != '\n'))
                ++line;
            lineBytes = 0;
            ++at;
            continue;
        }
        if (bytes[at] == 0)
            return refuseText(problem, size, "a zero byte on line %d", line);
        const size_t length = utf8CharBytes(bytes + at, text.size() - at);
        if (length == 0)
            return refuseText(problem, size, "line %d is not UTF-8 text", line);
        // Counts bytes, not characters: 128 two-byte characters make 256 and are refused.
        lineBytes += length;
        if (lineBytes > CONFIG_LINE_MAX_BYTES) {
            snprintf(problem, size, "line %d is longer than %zu bytes", line, CONFIG_LINE_MAX_BYTES);
            return false;
        }
        at += length;
    }
    bool namesTextFiles = false;
    forEachConfigEntry(text, [&](const ConfigEntry &entry) {
        namesTextFiles = namesTextFiles ||
                         (equalIgnoringAsciiCase(entry.section.c_str(), SYSTEM_SECTION) &&
                          equalIgnoringAsciiCase(entry.key.c_str(), LANGUAGE_KEY) && !entry.value.empty());
    });
    if (namesTextFiles) {
        snprintf(problem, size, "%s %s names text files that Allegro would read unchecked", SYSTEM_SECTION,
                 LANGUAGE_KEY);
        return false;
    }
    return true;
}
