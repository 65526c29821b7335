#include "guard/patch_set_check.h"

#include "data/ascii_text.h"
#include "data/printable_text.h"
#include "guard/object_check.h"
#include "guard/packed_stream.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *INDEX_NAME = "default_cfg";
constexpr const char PATCH_MAGIC[] = "GF1PATCH110\0ID#000002";  // 12 + 10 bytes, zeros included
constexpr size_t PATCH_MAGIC_BYTES = 22;
// Description, volume and reserved bytes before the layer count, and after it.
constexpr size_t PATCH_BEFORE_LAYERS_BYTES = 65 + 2 + 109;
constexpr size_t PATCH_AFTER_LAYERS_BYTES = 40;
constexpr size_t LAYER_NAME_BYTES = 8;
constexpr size_t LAYER_SKIPPED_MIDDLE_BYTES = 2 + 1 + 6 + 6 + 6;  // finetune, pan, envelope, tremolo/vibrato
constexpr size_t LAYER_TAIL_BYTES = 2 + 2 + 36;                   // scale frequency and factor, reserved
// load_patch reads at most this many layers of a patch.
constexpr int MAX_LAYERS = 64;
constexpr int MODE_16_BIT = 1;
constexpr int MODE_LOOPS = 4 | 8 | 16;  // loop, back and forth, backwards
// The index as pack_fgets reads it, into DIGMID's 1024-byte line buffer: a longer line
// ends the index.
constexpr size_t INDEX_LINE_MAX_BYTES = 1023;
constexpr size_t INDEX_MAX_WORDS = 16;
// ustrtol converts at most this many characters of a number.
constexpr size_t NUMBER_MAX_CHARS = 63;
// A drum block's first patch is stored at its number - 1, each drum at that plus its note
// (0 to 127), among 256 patches.
constexpr long FIRST_DRUM_SLOT_MAX = 128;
constexpr size_t NAME_SHOWN_BYTES = 48;

struct PatchWalk {
    Problem why;
    std::string name;  // the last NAME property, as DIGMID keeps it
};

std::string shownName(const std::string &name)
{
    char text[NAME_SHOWN_BYTES * 4 + 1];
    printableText(name.data(), name.size() < NAME_SHOWN_BYTES ? name.size() : NAME_SHOWN_BYTES, text, sizeof text);
    return text;
}

bool checkLayer(PatchWalk &walk, RecordCursor &in, int layer)
{
    const std::string name = shownName(walk.name);
    int32_t length, loopStart, loopEnd, lowNote, highNote, baseNote;
    int frequency, mode;
    if (!skipBytes(in, LAYER_NAME_BYTES) || !takeLittleLong(in, length) || !takeLittleLong(in, loopStart) ||
        !takeLittleLong(in, loopEnd) || !takeLittleWord(in, frequency) || !takeLittleLong(in, lowNote) ||
        !takeLittleLong(in, highNote) || !takeLittleLong(in, baseNote) || !skipBytes(in, LAYER_SKIPPED_MIDDLE_BYTES) ||
        !takeByte(in, mode) || !skipBytes(in, LAYER_TAIL_BYTES))
        return refuse(walk.why, "patch \"%s\" ends inside layer %d's header", name.c_str(), layer);
    if (length <= 0)
        return refuse(walk.why, "patch \"%s\" layer %d holds %d bytes", name.c_str(), layer, length);
    // Both 8- and 16-bit data take `length` bytes; a 16-bit layer counts half as many samples.
    const int64_t divisor = (mode & MODE_16_BIT) ? 2 : 1;
    const int64_t samples = length / divisor;
    if (samples == 0)
        return refuse(walk.why, "patch \"%s\" layer %d holds no whole sample", name.c_str(), layer);
    if (!skipBytes(in, static_cast<uint64_t>(length)))
        return refuse(walk.why, "patch \"%s\" ends inside layer %d's %d bytes", name.c_str(), layer, length);
    if (baseNote == 0)
        return refuse(walk.why, "patch \"%s\" layer %d has a base note of 0, which DIGMID divides by", name.c_str(),
                      layer);
    if (!(mode & MODE_LOOPS))
        return true;
    if (loopStart < 0 || loopEnd < 0)
        return refuse(walk.why, "patch \"%s\" layer %d loops from %d to %d", name.c_str(), layer, loopStart, loopEnd);
    const int64_t start = loopStart / divisor, end = loopEnd / divisor;
    // The mixer plays a loop that ends where it starts, or before, once through.
    if (start >= end)
        return true;
    if (end > samples)
        return refuse(walk.why, "patch \"%s\" layer %d loops to sample %lld, past its %lld samples", name.c_str(), layer,
                      static_cast<long long>(end), static_cast<long long>(samples));
    if (end - start < MIN_LOOP_SAMPLES)
        return refuse(walk.why, "patch \"%s\" layer %d loops over %lld samples, fewer than %lld", name.c_str(), layer,
                      static_cast<long long>(end - start), static_cast<long long>(MIN_LOOP_SAMPLES));
    return true;
}

// A PAT object's bytes as load_patch reads them.
bool checkPatch(PatchWalk &walk, RecordCursor in)
{
    const unsigned char *magic = takeBytes(&in, PATCH_MAGIC_BYTES);
    if (magic == nullptr || memcmp(magic, PATCH_MAGIC, PATCH_MAGIC_BYTES) != 0)
        return refuse(walk.why, "patch \"%s\" is not a GUS patch", shownName(walk.name).c_str());
    int layers;
    if (!skipBytes(in, PATCH_BEFORE_LAYERS_BYTES) || !takeByte(in, layers) || !skipBytes(in, PATCH_AFTER_LAYERS_BYTES))
        return refuse(walk.why, "patch \"%s\" ends inside its header", shownName(walk.name).c_str());
    for (int layer = 0; layer < layers && layer < MAX_LAYERS; ++layer)
        if (!checkLayer(walk, in, layer))
            return false;
    return true;
}

bool indexSpace(char c)
{
    return c == ' ' || c == '\t' || c == '=';
}

// The words of one index line as DIGMID's parse_string splits them.
std::vector<std::string> indexWords(const std::string &line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size() && words.size() < INDEX_MAX_WORDS) {
        while (at < line.size() && indexSpace(line[at]))
            ++at;
        if (at < line.size() && line[at] == '#')
            break;
        const size_t start = at;
        while (at < line.size() && !indexSpace(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// The index's drum blocks: each stores its drums from its number - 1 on, which must leave
// room for all 128 notes among the 256 patches.
bool checkIndex(PatchWalk &walk, const unsigned char *bytes, size_t size)
{
    size_t at = 0;
    for (int line = 1; at < size; ++line) {
        size_t end = at, encoded = 0;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') {
            // pack_fgets writes each byte as a character: two bytes of UTF-8 from 0x80 up.
            encoded += bytes[end] < 0x80 ? 1 : 2;
            if (encoded > INDEX_LINE_MAX_BYTES)
                return true;  // the read of the index ends here
            ++end;
        }
        const std::string text(reinterpret_cast<const char *>(bytes) + at, end - at);
        at = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        const std::vector<std::string> words = indexWords(text.substr(0, text.find('\0')));
        if (words.size() < 2 || words[0].find_first_not_of("0123456789-") != std::string::npos ||
            !equalIgnoringAsciiCase(words[1].c_str(), "begin_multipatch"))
            continue;
        const long number = strtol(words[0].substr(0, NUMBER_MAX_CHARS).c_str(), nullptr, 10);
        // As DIGMID has it: the long less one, kept in an int.
        const int32_t firstSlot = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(number) - 1));
        if (firstSlot < 0 || firstSlot > FIRST_DRUM_SLOT_MAX)
            return refuse(walk.why, "index line %d starts drums at patch %s, outside 1 to %ld", line,
                          shownName(words[0]).c_str(), FIRST_DRUM_SLOT_MAX + 1);
    }
    return true;
}

// An object's bytes after its type. The walk that skips an object goes by its first size
// (the bytes stored); the one that loads it reads the second (negative when packed: that
// many bytes unpacked) and then stands where the reading ended, so the two must agree.
bool readObject(PatchWalk &walk, RecordCursor &in, std::vector<unsigned char> &content)
{
    int32_t storedSize, size;
    if (!takeBigLong(in, storedSize) || !takeBigLong(in, size))
        return refuse(walk.why, "the file ends inside an object's sizes");
    const std::string name = shownName(walk.name);
    if (storedSize < 0 || size == INT32_MIN || (size >= 0 && storedSize != size))
        return refuse(walk.why, "object \"%s\" gives two sizes, %d and %d", name.c_str(), storedSize, size);
    if (static_cast<size_t>(storedSize) > in.size - in.pos)
        return refuse(walk.why, "the file ends inside object \"%s\"", name.c_str());
    const unsigned char *stored = in.bytes + in.pos;
    in.pos += static_cast<size_t>(storedSize);
    if (size >= 0) {
        content.assign(stored, stored + size);
        return true;
    }
    size_t consumed = 0;
    if (!unpackLzss(stored, static_cast<size_t>(storedSize), static_cast<uint64_t>(-int64_t{size}), content, consumed))
        return refuse(walk.why, "object \"%s\" copies packed bytes from before their start", name.c_str());
    if (content.size() != static_cast<size_t>(-int64_t{size}) || consumed != static_cast<size_t>(storedSize))
        return refuse(walk.why, "object \"%s\" unpacks to %zu of %lld bytes from %zu of its %d", name.c_str(),
                      content.size(), static_cast<long long>(-int64_t{size}), consumed, storedSize);
    return true;
}

// The objects after the datafile's header, as both of DIGMID's walks read them: each
// property, each object's bytes, the index and every patch.
bool checkObjects(PatchWalk &walk, RecordCursor &in)
{
    bool nameMatches = false, indexFound = false;
    while (in.pos < in.size) {
        int32_t type;
        if (!takeBigLong(in, type))
            return refuse(walk.why, "the file ends inside an object's type");
        if (type == DAT_PROPERTY) {
            int32_t propertyType, size;
            if (!takeBigLong(in, propertyType) || !takeBigLong(in, size))
                return refuse(walk.why, "the file ends inside a property");
            if (size < 0 || (propertyType == DAT_NAME && size > MAX_NAME_PROPERTY_BYTES))
                return refuse(walk.why, "a property of %d bytes", size);
            const unsigned char *text = takeBytes(&in, static_cast<size_t>(size));
            if (text == nullptr)
                return refuse(walk.why, "the file ends inside a property of %d bytes", size);
            if (propertyType == DAT_NAME) {
                walk.name.assign(reinterpret_cast<const char *>(text), static_cast<size_t>(size));
                // The index is the object after the first NAME that matches it.
                nameMatches = nameMatches || equalIgnoringAsciiCase(walk.name.c_str(), INDEX_NAME);
            }
            continue;
        }
        std::vector<unsigned char> content;
        if (!readObject(walk, in, content))
            return false;
        if (nameMatches && !indexFound) {
            indexFound = true;
            if (!checkIndex(walk, content.data(), content.size()))
                return false;
        }
        if (type == DAT_PATCH && !checkPatch(walk, RecordCursor{content.data(), content.size(), 0}))
            return false;
    }
    if (!indexFound)
        return refuse(walk.why, "there is no index (an object named %s)", INDEX_NAME);
    return true;
}

} // namespace

int checkPatchSet(const unsigned char *bytes, size_t size, char *problem, size_t problemSize)
{
    PatchWalk walk{};
    RecordCursor file{bytes, size, 0};
    int32_t magic = 0;
    std::vector<unsigned char> unpacked;
    bool ok = true;
    if (size > PATCH_SET_MAX_BYTES || !takeBigLong(file, magic)) {
        ok = refuse(walk.why, size > PATCH_SET_MAX_BYTES ? "larger than %zu MB" : "shorter than its header",
                    PATCH_SET_MAX_BYTES >> 20);
    } else if (magic == static_cast<int32_t>(F_PACK_MAGIC)) {
        size_t consumed = 0;
        if (!unpackLzss(bytes + file.pos, size - file.pos, uint64_t{PATCH_SET_MAX_BYTES} + 1, unpacked, consumed))
            ok = refuse(walk.why, "its packed bytes copy bytes from before their start");
        else if (unpacked.size() > PATCH_SET_MAX_BYTES)
            ok = refuse(walk.why, "it unpacks to more than %zu MB", PATCH_SET_MAX_BYTES >> 20);
        file = RecordCursor{unpacked.data(), unpacked.size(), 0};
    } else if (magic != static_cast<int32_t>(F_NOPACK_MAGIC)) {
        ok = refuse(walk.why, "not an Allegro datafile");
    }
    int32_t datafileMagic = 0, count = 0;
    if (ok && (!takeBigLong(file, datafileMagic) || datafileMagic != DAT_MAGIC || !takeBigLong(file, count)))
        ok = refuse(walk.why, "not an Allegro datafile");
    ok = ok && checkObjects(walk, file);
    if (!ok)
        snprintf(problem, problemSize, "%s", walk.why.text);
    return ok ? TRUE : FALSE;
}
