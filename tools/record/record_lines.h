#pragma once
// What the three record builders share: the tokenised input lines, checked
// numbers, and big-endian writing of the records' units.
#include "record_text.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextLine {
    int number;                       // 1-based
    std::vector<std::string> words;   // comment stripped, never empty
};

// Splits `text` into lines of words; `#` starts a comment, blank lines are dropped.
std::vector<TextLine> splitLines(const std::string &text);

// Throws unless `line` holds its keyword and exactly `count` values after it.
void expectValueCount(const TextLine &line, size_t count, const char *valueNames);

// The word at `index` of `line` as a decimal integer within [low, high];
// `field` names it in the message.
int64_t numberField(const TextLine &line, size_t index, const char *field, int64_t low, int64_t high);

[[noreturn]] void failAt(int line, const std::string &message);
[[noreturn]] void unknownWord(const TextLine &line);

// The 17-byte header: "KRV-", three free bytes, and the 10-character record tag.
void putHeader(RecordBytes &out, const char *recordTag);
// A tag padded with spaces to `width` bytes, no terminator.
void putTag(RecordBytes &out, const char *tag, size_t width);
void putU16(RecordBytes &out, int64_t value);
void putS32(RecordBytes &out, int64_t value);

constexpr int64_t U16_MAX = 65535;
constexpr int64_t S32_MIN = -2147483647LL - 1;
constexpr int64_t S32_MAX = 2147483647LL;
