#pragma once
// Turns the text descriptions of the game's records into their binary form.
// Each builder throws RecordTextError for the first line it cannot accept.
#include <cstdint>
#include <string>
#include <vector>

struct RecordTextError {
    int line;             // 1-based line of the input text
    std::string message;  // without the "<file>:<line>: " prefix
};

using RecordBytes = std::vector<unsigned char>;

// Lines of `sprite <id> <x> <y> <w> <h>` -> the level sprite table record.
RecordBytes buildSpriteRecord(const std::string &text);

// Lines of `obstacle <spriteId> <x> <y>` and `size <w> <h>` -> the level record.
RecordBytes buildLevelRecord(const std::string &text);

// `section <KIND> loop <L> repeat <R|endless>`, `frame ...` lines, `end` -> the animation record.
RecordBytes buildAnimRecord(const std::string &text);
