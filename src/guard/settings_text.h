#pragma once
// The lines of the player's settings file as the game reads them: `key = value` lines,
// blank lines and `#` comments, also after a value. The file has no sections.
#include <string>

enum SettingsLineKind {
    SETTINGS_NOTHING,    // blank, or a comment alone
    SETTINGS_ENTRY,      // key = value; the value may be empty
    SETTINGS_SECTION,    // a [section] line
    SETTINGS_NOT_ENTRY,  // anything else
};

struct SettingsLine {
    SettingsLineKind kind;
    std::string text;  // the line without its comment and the spaces at its ends
    std::string key;   // for SETTINGS_ENTRY
    std::string value;
};

// One line, without its end. The key runs to the first space or `=`; one or more `=`
// follow it, with spaces around them; the value is the rest.
SettingsLine readSettingsLine(const std::string &line);

// The text of the file without a UTF-8 byte-order mark at its start.
std::string withoutByteOrderMark(const std::string &text);
