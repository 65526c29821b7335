/*
 * Sorts one line by kind and splits an entry into key and value; comment and outer spaces go
 * first, so every later test sees only trimmed text.
 */
#include "guard/settings_text.h"

#include "guard/config_text.h"

namespace {

constexpr char COMMENT = '#';
constexpr char SECTION_START = '[';
constexpr char EQUALS = '=';
constexpr const char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

} // namespace

SettingsLine readSettingsLine(const std::string &line)
{
    SettingsLine read{SETTINGS_NOTHING, line.substr(0, line.find(COMMENT)), "", ""};
    std::string &text = read.text;
    size_t start = 0;
    while (start < text.size() && configSpace(text[start]))
        ++start;
    size_t end = text.size();
    while (end > start && configSpace(text[end - 1]))
        --end;
    text = text.substr(start, end - start);
    if (text.empty())
        return read;
    if (text[0] == SECTION_START) {
        read.kind = SETTINGS_SECTION;
        return read;
    }
    read.kind = SETTINGS_NOT_ENTRY;
    size_t at = 0;
    while (at < text.size() && !configSpace(text[at]) && text[at] != EQUALS)
        ++at;
    const size_t keyEnd = at;
    while (at < text.size() && configSpace(text[at]))
        ++at;
    // `= 5` has no key, `scale` has no sign, and `a b = 1` stops at `b`: none is an entry.
    if (keyEnd == 0 || at == text.size() || text[at] != EQUALS)
        return read;
    // `scale == 2` gives the value `2`; after `scale =` the index equals the size, and substr
    // answers an empty value.
    while (at < text.size() && (configSpace(text[at]) || text[at] == EQUALS))
        ++at;
    read.kind = SETTINGS_ENTRY;
    read.key = text.substr(0, keyEnd);
    read.value = text.substr(at);
    return read;
}

std::string withoutByteOrderMark(const std::string &text)
{
    const std::string mark = UTF8_BYTE_ORDER_MARK;
    // A text shorter than the mark compares unequal and comes back whole.
    return text.compare(0, mark.size(), mark) == 0 ? text.substr(mark.size()) : text;
}
