#include "platform/settings.h"

#include "platform/config_text.h"
#include "platform/held_warnings.h"
#include "platform/screen_scale.h"
#include "platform/small_file.h"

#include <allegro.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr const char *SETTINGS_FOLDER_AND_FILE = "korvale/korvale.cfg";
constexpr const char *HOME_CONFIG_FOLDER = ".config";
constexpr const char *KEY_SCALE = "scale";
constexpr const char *KEY_WINDOWED = "windowed";
// Scales beyond any screen are still whole numbers; they are lowered to what fits.
constexpr int SCALE_PARSE_MAX = 1000;
// How much of a bad value a warning repeats.
constexpr int WARNING_VALUE_MAX_CHARS = 40;

bool absoluteFolder(const char *folder)
{
    return folder != nullptr && folder[0] == '/';
}

// The value as the warning shows it: printable characters only, cut short.
void printableValue(const char *text, char *out, size_t size)
{
    size_t n = 0;
    for (const char *c = text; *c != '\0' && n + 1 < size; ++c)
        out[n++] = isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    out[n] = '\0';
}

void warnBadValue(const char *path, const char *key, const char *text, const char *expected)
{
    char shown[WARNING_VALUE_MAX_CHARS + 1];
    printableValue(text, shown, sizeof shown);
    writeWarning("%s: %s = \"%s\" is not %s; using the default", path, key, shown, expected);
}

} // namespace

bool parseScale(const char *text, int *scale)
{
    if (strcasecmp(text, "auto") == 0) {
        *scale = SCALE_AUTO;
        return true;
    }
    if (!isdigit(static_cast<unsigned char>(text[0])))
        return false;
    int value = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (!isdigit(static_cast<unsigned char>(*c)))
            return false;
        value = value * 10 + (*c - '0');
        if (value > SCALE_PARSE_MAX)
            value = SCALE_PARSE_MAX;
    }
    if (value < 1)
        return false;
    *scale = value;
    return true;
}

bool parseYesNo(const char *text, int *value)
{
    if (strcasecmp(text, "yes") == 0) {
        *value = TRUE;
        return true;
    }
    if (strcasecmp(text, "no") == 0) {
        *value = FALSE;
        return true;
    }
    return false;
}

bool settingsPath(const char *xdgConfigHome, const char *home, char *path, size_t size)
{
    int written;
    if (absoluteFolder(xdgConfigHome))
        written = snprintf(path, size, "%s/%s", xdgConfigHome, SETTINGS_FOLDER_AND_FILE);
    else if (absoluteFolder(home))
        written = snprintf(path, size, "%s/%s/%s", home, HOME_CONFIG_FOLDER, SETTINGS_FOLDER_AND_FILE);
    else
        return false;
    return written > 0 && static_cast<size_t>(written) < size;
}

Settings readSettingsFile(const char *path)
{
    Settings settings = DEFAULT_SETTINGS;
    // The path comes from the environment and might name a device or a pipe: only a
    // regular file of a settings file's size is read.
    std::string text;
    if (readSmallFile(path, SETTINGS_FILE_MAX_BYTES, text) != SMALL_FILE_READ)
        return settings;
    // As Allegro's reader had it: the first line of a key before any [section] line
    // counts, and an empty value counts as none.
    bool scaleSeen = false, windowedSeen = false;
    forEachConfigEntry(text, [&](const ConfigEntry &entry) {
        if (!entry.section.empty())
            return;
        const char *value = entry.value.c_str();
        if (!scaleSeen && strcasecmp(entry.key.c_str(), KEY_SCALE) == 0) {
            scaleSeen = true;
            if (*value != '\0' && !parseScale(value, &settings.scale))
                warnBadValue(path, KEY_SCALE, value, "auto or a whole number from 1");
        } else if (!windowedSeen && strcasecmp(entry.key.c_str(), KEY_WINDOWED) == 0) {
            windowedSeen = true;
            if (*value != '\0' && !parseYesNo(value, &settings.startWindowed))
                warnBadValue(path, KEY_WINDOWED, value, "yes or no");
        }
    });
    return settings;
}

Settings readSettings()
{
    char path[SETTINGS_PATH_SIZE];
    if (!settingsPath(getenv("XDG_CONFIG_HOME"), getenv("HOME"), path, sizeof path))
        return DEFAULT_SETTINGS;
    return readSettingsFile(path);
}
