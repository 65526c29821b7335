/*
 * Turns the player's configuration text into a Settings value, starting from the defaults and
 * replacing only what a line validly sets. readSettings builds the path from the environment and
 * readSettingsFile loads the text and passes it line by line to useLine, which hands key and value
 * pairs to useEntry. One SettingsRead carries the result, the keys already met and the stop flag
 * from line to line, so the order of lines matters. Problems in a line become warnings and do not
 * end the reading, except that a section line makes the rest be skipped.
 */
#include "platform/settings.h"

#include "data/ascii_text.h"
#include "guard/config_text.h"
#include "guard/settings_text.h"
#include "guard/small_file.h"
#include "platform/held_warnings.h"
#include "platform/screen_scale.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char *SETTINGS_FOLDER_AND_FILE = "korvale/korvale.cfg";
constexpr const char *HOME_CONFIG_FOLDER = ".config";
constexpr const char *KEY_SCALE = "scale";
constexpr const char *KEY_WINDOWED = "windowed";
// Scales beyond any screen are still whole numbers; they are lowered to what fits.
constexpr int SCALE_PARSE_MAX = 1000;
// How much of a bad value or an ignored line a warning repeats.
constexpr int WARNING_TEXT_MAX_CHARS = 40;

struct Truth {
    const char *word;
    int value;
};
constexpr Truth TRUTH_WORDS[] = {{"yes", TRUE}, {"no", FALSE}, {"true", TRUE}, {"false", FALSE},
                                 {"on", TRUE},  {"off", FALSE}, {"1", TRUE},   {"0", FALSE}};

// An empty variable fails too, since its first character is the terminator.
bool absoluteFolder(const char *folder)
{
    return folder != nullptr && folder[0] == '/';
}

// The text as a warning shows it: printable ASCII only, cut short.
struct ShownText {
    char text[WARNING_TEXT_MAX_CHARS + 1];
};

// Works byte by byte, so a character encoded in two non-ASCII bytes shows as two question marks.
ShownText shown(const std::string &text)
{
    ShownText out;
    size_t n = 0;
    for (size_t i = 0; i < text.size() && n < WARNING_TEXT_MAX_CHARS; ++i)
        out.text[n++] = asciiPrintable(static_cast<unsigned char>(text[i])) ? text[i] : '?';
    out.text[n] = '\0';
    return out;
}

void warnBadValue(const char *path, const char *key, const std::string &value, const char *expected)
{
    // The temporary ShownText lives until the whole call ends, so its text pointer stays valid
    // while the warning is written.
    writeWarning("%s: %s = \"%s\" is not %s; using the default", path, key, shown(value).text, expected);
}

void warnIgnored(const char *path, const std::string &line, const char *why)
{
    writeWarning("%s: \"%s\" %s", path, shown(line).text, why);
}

// The first line of each key counts; an empty value counts as none.
struct SettingsRead {
    Settings settings = DEFAULT_SETTINGS;
    bool scaleSeen = false, windowedSeen = false;
    // After a [section] line nothing more is read.
    bool stopped = false;
};

void useEntry(const char *path, const SettingsLine &line, SettingsRead &read)
{
    const char *key = line.key.c_str();
    const char *value = line.value.c_str();
    const bool scale = equalIgnoringAsciiCase(key, KEY_SCALE);
    const bool windowed = equalIgnoringAsciiCase(key, KEY_WINDOWED);
    if (!scale && !windowed) {
        warnIgnored(path, line.key, "is not a setting (scale or windowed); the line is ignored");
        return;
    }
    // One of the two flags is true here, so not scale means windowed.
    bool &seen = scale ? read.scaleSeen : read.windowedSeen;
    if (seen) {
        warnIgnored(path, line.text, "repeats a setting; its first line is used");
        return;
    }
    // Marked before the value is looked at: after "scale = x", a later "scale = 2" is reported as
    // a repeat and the default stays.
    seen = true;
    if (*value == '\0')
        return;
    // The parsers write their result only on success, so a refused value leaves the default in
    // place.
    if (scale && !parseScale(value, &read.settings.scale))
        warnBadValue(path, KEY_SCALE, line.value, "auto or a whole number from 1");
    if (windowed && !parseYesNo(value, &read.settings.startWindowed))
        warnBadValue(path, KEY_WINDOWED, line.value, "yes, no, true, false, on, off, 1 or 0");
}

void useLine(const char *path, const std::string &text, SettingsRead &read)
{
    if (read.stopped)
        return;
    const SettingsLine line = readSettingsLine(text);
    switch (line.kind) {
    case SETTINGS_NOTHING:
        return;
    case SETTINGS_ENTRY:
        useEntry(path, line, read);
        return;
    case SETTINGS_SECTION:
        warnIgnored(path, line.text, "starts a section, and the file has none; it and the lines after it are ignored");
        read.stopped = true;
        return;
    case SETTINGS_NOT_ENTRY:
        warnIgnored(path, line.text, "is not key = value; the line is ignored");
        return;
    }
}

} // namespace

bool parseScale(const char *text, int *scale)
{
    if (equalIgnoringAsciiCase(text, "auto")) {
        *scale = SCALE_AUTO;
        return true;
    }
    // Refuses empty text as well as a sign or a leading space.
    if (!asciiDigit(static_cast<unsigned char>(text[0])))
        return false;
    int value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (!asciiDigit(static_cast<unsigned char>(*c)))
            return false;
        value = value * 10 + (*c - '0');
        // Capping at each digit keeps the product within int: "99999" goes 9, 99, 999, then 9999
        // becomes 1000, and 10009 becomes 1000 again.
        if (value > SCALE_PARSE_MAX)
            value = SCALE_PARSE_MAX;
    }
    // Zero is refused because it equals SCALE_AUTO, which only the word auto may select.
    if (value < 1)
        return false;
    *scale = value;
    return true;
}

bool parseYesNo(const char *text, int *value)
{
    for (const Truth &truth : TRUTH_WORDS) {
        if (equalIgnoringAsciiCase(text, truth.word)) {
            *value = truth.value;
            return true;
        }
    }
    return false;
}

// A relative or empty XDG folder falls through to the home folder, but an absolute one whose path
// is too long does not.
bool settingsPath(const char *xdgConfigHome, const char *home, char *path, size_t size)
{
    int written;
    if (absoluteFolder(xdgConfigHome))
        written = snprintf(path, size, "%s/%s", xdgConfigHome, SETTINGS_FOLDER_AND_FILE);
    else if (absoluteFolder(home))
        written = snprintf(path, size, "%s/%s/%s", home, HOME_CONFIG_FOLDER, SETTINGS_FOLDER_AND_FILE);
    else
        return false;
    // snprintf returns the full length without the terminator, so a result equal to size was cut:
    // 4096 bytes hold at most 4095 characters.
    return written > 0 && static_cast<size_t>(written) < size;
}

Settings readSettingsFile(const char *path)
{
    // The path comes from the environment and might name a device or a pipe: only a
    // regular file of a settings file's size is read.
    std::string text;
    // Whatever the reason the read did not succeed, the defaults are returned without a warning
    // from here.
    if (readSmallFile(path, SETTINGS_FILE_MAX_BYTES, text) != SMALL_FILE_READ)
        return DEFAULT_SETTINGS;
    SettingsRead read;
    forEachTextLine(withoutByteOrderMark(text), [&](const std::string &line) { useLine(path, line, read); });
    return read.settings;
}

Settings readSettings()
{
    char path[SETTINGS_PATH_SIZE];
    if (!settingsPath(getenv("XDG_CONFIG_HOME"), getenv("HOME"), path, sizeof path))
        return DEFAULT_SETTINGS;
    return readSettingsFile(path);
}
