/*
 * Turns description text into numbered lines of words, checks their values, and appends the
 * results to a byte vector as big-endian fields and space-padded tags. A builder takes its lines
 * from splitLines, checks the value count, then passes each numberField result to a put function.
 * The checks come first because the put functions do not test ranges. Every rejection goes through
 * failAt, whose exception carries the line number up to the caller.
 */
#include "record_lines.h"

#include <cstring>
#include <sstream>

std::vector<TextLine> splitLines(const std::string &text)
{
    std::vector<TextLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are dropped, so messages match the line numbers
        // of the input file.
        ++number;
        // A hash cuts the line even inside a word: `12#3` leaves `12`.
        const size_t hash = raw.find('#');
        if (hash != std::string::npos)
            raw.erase(hash);
        std::istringstream words(raw);
        TextLine line{number, {}};
        std::string word;
        while (words >> word)
            line.words.push_back(word);
        if (!line.words.empty())
            lines.push_back(line);
    }
    return lines;
}

void failAt(int line, const std::string &message)
{
    throw RecordTextError{line, message};
}

void unknownWord(const TextLine &line)
{
    failAt(line.number, "unknown word '" + line.words[0] + "'");
}

void expectValueCount(const TextLine &line, size_t count, const char *valueNames)
{
    // Cannot wrap below zero, since splitLines keeps only lines with at least one word.
    const size_t found = line.words.size() - 1;
    if (found != count)
        failAt(line.number, "'" + line.words[0] + "' takes " + std::to_string(count) + " values (" +
                                valueNames + "), found " + std::to_string(found));
}

int64_t numberField(const TextLine &line, size_t index, const char *field, int64_t low, int64_t high)
{
    const std::string &word = line.words[index];
    // Digits only, with an optional minus.
    const size_t firstDigit = (word[0] == '-') ? 1 : 0;
    // The size test catches a lone minus; the digit search refuses forms such as `+5` and `1.5`.
    if (word.size() == firstDigit || word.find_first_not_of("0123456789", firstDigit) != std::string::npos)
        failAt(line.number, std::string(field) + " '" + word + "' is not a whole number");
    // Twelve digits hold every field's range; longer ones are out of range without being converted.
    constexpr size_t DIGITS_MAX = 12;
    const bool tooLong = word.size() - firstDigit > DIGITS_MAX;
    const int64_t value = tooLong ? 0 : std::stoll(word);
    // For an overlong word the 0 is never returned, and the message quotes the word itself.
    if (tooLong || value < low || value > high)
        failAt(line.number, std::string(field) + " " + word + " is out of range " + std::to_string(low) +
                                " to " + std::to_string(high));
    return value;
}

void putTag(RecordBytes &out, const char *tag, size_t width)
{
    // A tag longer than `width` is cut to fit; `LEVEL` at width 10 gets five spaces.
    const size_t length = std::strlen(tag);
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < length ? static_cast<unsigned char>(tag[i]) : ' ');
}

void putHeader(RecordBytes &out, const char *recordTag)
{
    constexpr size_t RECORD_TAG_WIDTH = 10;
    putTag(out, "KRV-", 4);
    out.insert(out.end(), 3, 0);  // never read; kept zero
    putTag(out, recordTag, RECORD_TAG_WIDTH);
}

void putU16(RecordBytes &out, int64_t value)
{
    // High byte first: 300 is written as 1, 44. Bits above the low sixteen are dropped.
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    out.push_back(static_cast<unsigned char>(value & 0xFF));
}

void putS32(RecordBytes &out, int64_t value)
{
    const auto bits = static_cast<uint32_t>(value);  // two's complement, as stored
    // `shift` has to be signed, as the loop ends when it reaches -8. For -2 the bytes are 255,
    // 255, 255, 254.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}
