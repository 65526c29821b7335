// The configuration text check on any bytes as allegro.cfg (and the reader of the
// settings file on them). Whatever the check accepts is then read by Allegro's own
// configuration reader, which must neither hang (libFuzzer's timeout) nor overrun, and
// must give for every key what forEachConfigEntry gives: the reader's split is the
// game's.
#include "fuzz_support.h"

#include "guard/config_text.h"
#include "guard/settings_text.h"

#include <cctype>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    const std::string text(reinterpret_cast<const char *>(data), size);
    // The settings file's reader: a key is never empty and holds no space or `=`, and
    // nothing of a comment is kept.
    forEachTextLine(withoutByteOrderMark(text), [](const std::string &line) {
        const SettingsLine read = readSettingsLine(line);
        FUZZ_CHECK(read.text.find('#') == std::string::npos);
        if (read.kind == SETTINGS_ENTRY)
            FUZZ_CHECK(!read.key.empty() && read.key.find_first_of(" \t\v\f=") == std::string::npos);
    });
    // Allegro matches sections and keys without regard to case, and a key starting with
    // `[` in any section; keys and sections of other than ASCII are left out, as its
    // case folding goes past ASCII.
    auto folded = [](std::string s) {
        for (char &c : s)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    };
    auto ascii = [](const std::string &s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    };
    std::map<std::string, std::string> first;
    forEachConfigEntry(text, [&](const ConfigEntry &e) {
        if (e.key[0] != '[' && ascii(e.key) && ascii(e.section))
            first.emplace(folded(e.section) + "\n" + folded(e.key), e.value);
    });
    char problem[256];
    if (!checkAllegroConfigText(text, problem, sizeof problem))
        return 0;
    push_config_state();
    set_config_data(text.data(), static_cast<int>(text.size()));
    for (const auto &[where, value] : first) {
        const std::string section = where.substr(0, where.find('\n'));
        const std::string name = where.substr(where.find('\n') + 1);
        FUZZ_CHECK(value == get_config_string(section.c_str(), name.c_str(), ""));
    }
    pop_config_state();
    return 0;
}
