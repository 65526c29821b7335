#pragma once
// Text in the configuration format that Allegro 4 reads (allegro.cfg) and that the
// player's settings file shares: lines of `key = value`, `[section]` lines, and blank or
// `#` lines that hold nothing.
#include <cstddef>
#include <string>

// An allegro.cfg larger than this is not a configuration, and is passed over.
constexpr size_t ALLEGRO_CFG_MAX_BYTES = 64 * 1024;
// Allegro's reader copies each line into a 256-byte buffer, which it grows too late for
// a character of several bytes; lines that fit it whole are never grown.
constexpr size_t CONFIG_LINE_MAX_BYTES = 255;

struct ConfigEntry {
    std::string section;  // "[name]" as written; empty before the first [section] line
    std::string key;
    std::string value;    // may be empty
};

// Each line of `text`, in order, without its end: lines end at CR, LF or both.
template <typename Use>
void forEachTextLine(const std::string &text, Use use);

// Each `key = value` line of `text`, in order, as Allegro's reader splits them: lines end
// at CR, LF or both; the key runs to the first space, `=` or `#`; the value follows the
// spaces and `=` signs after it, trailing spaces cut. A key of `[name]` starts a section.
template <typename Use>
void forEachConfigEntry(const std::string &text, Use use);

// The spaces of a configuration line: space, tab, vertical tab and form feed.
bool configSpace(char c);

// Whether Allegro 4.4's configuration reader (set_config_file) reads `text` safely and
// reads no further file because of it: well-formed UTF-8 (its decoder hangs on the 5- and
// 6-byte forms, and a cut sequence swallows the bytes after it, line ends included, so
// that only in well-formed text are its lines the ones forEachConfigEntry sees), no zero
// byte, no line over CONFIG_LINE_MAX_BYTES, at most ALLEGRO_CFG_MAX_BYTES, and no
// [system] language, which makes Allegro read text files through the same reader. False
// with the reason, printable, in `problem`.
bool checkAllegroConfigText(const std::string &text, char *problem, size_t size);

// One line of a configuration text, split as Allegro splits it; false when it holds no key.
bool splitConfigLine(const std::string &line, std::string &key, std::string &value);

template <typename Use>
void forEachTextLine(const std::string &text, Use use)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        use(text.substr(start, end - start));
        start = end + 1;
    }
}

template <typename Use>
void forEachConfigEntry(const std::string &text, Use use)
{
    ConfigEntry entry;
    forEachTextLine(text, [&](const std::string &line) {
        if (!splitConfigLine(line, entry.key, entry.value))
            return;
        if (entry.key.size() >= 2 && entry.key.front() == '[' && entry.key.back() == ']')
            entry.section = entry.key;
        else
            use(static_cast<const ConfigEntry &>(entry));
    });
}
