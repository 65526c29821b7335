#pragma once
// The player's settings file, which the game only reads:
// $XDG_CONFIG_HOME/korvale/korvale.cfg, else $HOME/.config/korvale/korvale.cfg.
//   scale = auto | 1 | 2 | ...   whole-number enlargement of the picture
//   windowed = no | yes          start in a window instead of full screen (also
//                                true/false, on/off, 1/0)
// Keys and words in any case, `#` starts a comment. A missing file changes nothing;
// a bad value is reported on standard error and its default used, and every line the
// game does not use (an unknown key, a repeated one, a [section] line and all after it,
// a line that is not key = value) is reported too.
#include "platform/screen_scale.h"

#include <cstddef>

struct Settings {
    int scale;          // SCALE_AUTO or a whole number from 1
    int startWindowed;  // TRUE or FALSE
};

// The largest scale that fits, starting full screen.
constexpr Settings DEFAULT_SETTINGS = {SCALE_AUTO, 0};
constexpr size_t SETTINGS_PATH_SIZE = 4096;
// Larger files are not the game's settings, and are not read.
constexpr size_t SETTINGS_FILE_MAX_BYTES = 64 * 1024;

// The file's path from the two variables' values (null when unset); false when
// neither gives an absolute folder or the path does not fit.
bool settingsPath(const char *xdgConfigHome, const char *home, char *path, size_t size);
// Reads the file at `path`; warnings name the file and show the key, the value or the line.
Settings readSettingsFile(const char *path);
// The settings from the file the environment points to.
Settings readSettings();

// "auto" or a whole number from 1 (the largest that fits is used).
bool parseScale(const char *text, int *scale);
// yes, no, true, false, on, off, 1 or 0, as TRUE or FALSE.
bool parseYesNo(const char *text, int *value);
