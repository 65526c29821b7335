// The level sprite table record and the level record, both in 10-byte units.
#include "record_lines.h"

#include <map>

namespace {

// Obstacle and size entries are one 16-bit and two 32-bit values (2 + 4 + 4 bytes), a sprite is
// five 16-bit values, and tags are padded to the same width, so everything after the header stays
// in step.
constexpr size_t LEVEL_UNIT_BYTES = 10;
constexpr int64_t SPRITE_ID_MAX = 255;  // ids index a 256-entry table
constexpr uint16_t LEVEL_SIZE_ENTRY = 1;

// Rejects a second line with the same key: the record would silently keep only the later one.
void claimOnce(std::map<int64_t, int> &seen, int64_t key, const TextLine &line, const std::string &what)
{
    // emplace leaves an existing entry alone, so on a repeat `it->second` still holds the first
    // line's number.
    const auto [it, fresh] = seen.emplace(key, line.number);
    if (!fresh)
        failAt(line.number, what + " given twice (first on line " + std::to_string(it->second) + ")");
}

}  // namespace

RecordBytes buildSpriteRecord(const std::string &text)
{
    RecordBytes out;
    putHeader(out, "LVLSPRITES");
    std::map<int64_t, int> seenIds;
    for (const TextLine &line : splitLines(text)) {
        if (line.words[0] != "sprite")
            unknownWord(line);
        // Must come before the numberField calls, which index the words without checking how many
        // there are.
        expectValueCount(line, 5, "id x y w h");
        const int64_t id = numberField(line, 1, "sprite id", 0, SPRITE_ID_MAX);
        claimOnce(seenIds, id, line, "sprite id " + std::to_string(id));
        putU16(out, id);
        putU16(out, numberField(line, 2, "x", 0, U16_MAX));
        putU16(out, numberField(line, 3, "y", 0, U16_MAX));
        // Width and height start at 1, so an empty sprite is refused, while x and y may be 0.
        putU16(out, numberField(line, 4, "w", 1, U16_MAX));
        putU16(out, numberField(line, 5, "h", 1, U16_MAX));
    }
    putTag(out, "ENDSPRITES", LEVEL_UNIT_BYTES);
    return out;
}

RecordBytes buildLevelRecord(const std::string &text)
{
    // Obstacle and size lines may be mixed in any order, so each kind collects in its own buffer
    // and is placed between its tags at the end.
    RecordBytes obstacles;
    RecordBytes misc;
    std::map<int64_t, int> seenSize;
    for (const TextLine &line : splitLines(text)) {
        if (line.words[0] == "obstacle") {
            expectValueCount(line, 3, "spriteId x y");
            putU16(obstacles, numberField(line, 1, "sprite id", 0, SPRITE_ID_MAX));
            putS32(obstacles, numberField(line, 2, "x", S32_MIN, S32_MAX));
            putS32(obstacles, numberField(line, 3, "y", S32_MIN, S32_MAX));
        } else if (line.words[0] == "size") {
            expectValueCount(line, 2, "w h");
            // The constant key makes any second size line collide, whatever its values. Obstacles
            // have no such check and may repeat.
            claimOnce(seenSize, 0, line, "size");
            putU16(misc, LEVEL_SIZE_ENTRY);
            putS32(misc, numberField(line, 1, "w", 1, S32_MAX));
            putS32(misc, numberField(line, 2, "h", 1, S32_MAX));
        } else {
            unknownWord(line);
        }
    }
    RecordBytes out;
    putHeader(out, "LEVEL");
    putTag(out, "OBSTACLES", LEVEL_UNIT_BYTES);
    out.insert(out.end(), obstacles.begin(), obstacles.end());
    putTag(out, "ENDOBST", LEVEL_UNIT_BYTES);
    // Written even when no size line was given; the section is then just its two tags.
    putTag(out, "MISCSTUFF", LEVEL_UNIT_BYTES);
    out.insert(out.end(), misc.begin(), misc.end());
    putTag(out, "ENDMISC", LEVEL_UNIT_BYTES);
    return out;
}
