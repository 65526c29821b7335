#include "data/datafile_check.h"

#include "data/object_check.h"
#include "data/printable_text.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What the checks read, nested chunks counted again inside their parents: bounds the
// time loading can take.
constexpr uint64_t MAX_DATAFILE_BYTES = uint64_t{64} << 20;
constexpr int32_t MAX_OBJECTS = 65536;
// Each property the loader adds walks the object's whole list again.
constexpr int MAX_PROPERTIES = 256;
// Nested datafiles are read by recursion.
constexpr int MAX_NESTING = 4;
constexpr size_t READ_STEP_BYTES = 65536;
constexpr size_t SLOT_NAME_SIZE = 64;
constexpr size_t LONG_BYTES = 4;

struct Walk {
    LoadBudget budget;
    uint64_t readBytes;
    PACKFILE *innermost;  // closing it closes every open chunk and the file
    char slot[SLOT_NAME_SIZE];
    int32_t type;         // of the object being checked; 0 for none
    Problem why;
};

bool readLong(PACKFILE *f, int32_t &value)
{
    unsigned char bytes[LONG_BYTES];
    if (pack_fread(bytes, LONG_BYTES, f) != static_cast<long>(LONG_BYTES))
        return false;
    value = readS32(bytes);
    return true;
}

bool countRead(Walk &walk, uint64_t bytes)
{
    if (bytes > MAX_DATAFILE_BYTES - walk.readBytes)
        return refuse(walk.why, "the file holds more than %llu MB", static_cast<unsigned long long>(MAX_DATAFILE_BYTES >> 20));
    walk.readBytes += bytes;
    return true;
}

// All `size` bytes of `f`, read a step at a time so that a size the file does not hold
// costs no more memory than the file has.
bool readAll(PACKFILE *f, uint64_t size, std::vector<unsigned char> &bytes)
{
    bytes.clear();
    while (bytes.size() < size) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(READ_STEP_BYTES, size - bytes.size()));
        const size_t start = bytes.size();
        bytes.resize(start + step);
        if (pack_fread(bytes.data() + start, static_cast<long>(step), f) != static_cast<long>(step))
            return false;
    }
    return true;
}

bool checkPayload(int32_t type, RecordCursor &in, LoadBudget &budget, Problem &why)
{
    switch (type) {
    case DAT_BITMAP:
    case DAT_C_SPRITE:
    case DAT_XC_SPRITE:
        return checkBitmapObject(in, budget, why);
    case DAT_RLE_SPRITE:
        return checkRleSprite(in, budget, why);
    case DAT_FONT:
        return checkFont(in, budget, why);
    case DAT_SAMPLE:
        return checkSample(in, budget, why);
    case DAT_MIDI:
        return checkMidi(in, budget, why);
    case DAT_PALETTE:
        // Loaded as raw bytes, which set_palette then reads as 256 entries.
        return checkPalette(in, why) && charge(budget, in.size + BLOCK_OVERHEAD_BYTES, why);
    default:
        // Loaded as raw bytes.
        return charge(budget, in.size + BLOCK_OVERHEAD_BYTES, why);
    }
}

// A property before an object: its type, size and text.
bool checkProperty(Walk &walk, PACKFILE *f, int number)
{
    int32_t type, size;
    if (!readLong(f, type) || !readLong(f, size))
        return refuse(walk.why, "the file ends inside a property");
    if (number > MAX_PROPERTIES)
        return refuse(walk.why, "more than %d properties", MAX_PROPERTIES);
    if (size < 0)
        return refuse(walk.why, "a property of %d bytes", size);
    if (!countRead(walk, LONG_BYTES * 3 + static_cast<uint64_t>(size)))
        return false;
    const uint64_t listBytes = sizeof(DATAFILE_PROPERTY) * (static_cast<uint64_t>(number) + 1);
    if (!charge(walk.budget, static_cast<uint64_t>(size) + 1 + listBytes + BLOCK_OVERHEAD_BYTES, walk.why))
        return false;
    std::vector<unsigned char> text;
    if (!readAll(f, static_cast<uint64_t>(size), text))
        return refuse(walk.why, "the file ends inside a property of %d bytes", size);
    return true;
}

bool checkObjects(Walk &walk, PACKFILE *f, int depth, const char *parentSlot);

// An object's chunk as load_object opens it: the size is what Allegro's chunk reader
// will deliver, compressed or not.
bool checkObject(Walk &walk, PACKFILE *f, int32_t type, int depth)
{
    walk.type = type;
    if (type == DAT_END)
        return refuse(walk.why, "an object of the type that marks the end of the list");
    PACKFILE *chunk = pack_fopen_chunk(f, FALSE);
    if (chunk == nullptr)
        return refuse(walk.why, "no memory to open it");
    walk.innermost = chunk;
    const long size = chunk->normal.todo;
    if (size < 0)
        return refuse(walk.why, "a size of %ld bytes", size);
    if (!countRead(walk, LONG_BYTES * 3 + static_cast<uint64_t>(size)))
        return false;
    if (type == DAT_FILE) {
        if (depth == MAX_NESTING)
            return refuse(walk.why, "datafiles nested deeper than %d", MAX_NESTING);
        char slot[SLOT_NAME_SIZE + 2];
        snprintf(slot, sizeof slot, "%s/", walk.slot);
        if (!checkObjects(walk, chunk, depth + 1, slot))
            return false;
    } else {
        std::vector<unsigned char> bytes;
        if (!readAll(chunk, static_cast<uint64_t>(size), bytes))
            return refuse(walk.why, "the file ends inside its %ld bytes", size);
        RecordCursor in{bytes.data(), bytes.size(), 0};
        if (!checkPayload(type, in, walk.budget, walk.why))
            return false;
    }
    walk.innermost = pack_fclose_chunk(chunk);
    return true;
}

// The object count and the objects of a datafile, with the properties before each, as
// load_file_object reads them.
bool checkObjects(Walk &walk, PACKFILE *f, int depth, const char *parentSlot)
{
    int32_t count;
    if (!readLong(f, count))
        return refuse(walk.why, "the file ends before the object count");
    if (count < 0 || count > MAX_OBJECTS)
        return refuse(walk.why, "an object count of %d, outside 0 to %d", count, MAX_OBJECTS);
    if (!charge(walk.budget, sizeof(DATAFILE) * (static_cast<uint64_t>(count) + 1), walk.why))
        return false;
    int properties = 0;
    for (int32_t index = 0; index < count;) {
        snprintf(walk.slot, sizeof walk.slot, "%s%d", parentSlot, index);
        walk.type = 0;
        int32_t type;
        if (!readLong(f, type))
            return refuse(walk.why, "the file ends before it (the header promises %d objects)", count);
        if (type == DAT_PROPERTY) {
            if (!checkProperty(walk, f, ++properties))
                return false;
            continue;
        }
        if (!checkObject(walk, f, type, depth))
            return false;
        properties = 0;
        ++index;
    }
    return true;
}

// Writes the message for a failed walk.
void describe(const Walk &walk, const char *shownPath, char *problem, size_t size)
{
    if (walk.slot[0] == '\0') {
        snprintf(problem, size, "Cannot load %s: its header: %s", shownPath, walk.why.text);
        return;
    }
    if (walk.type == 0) {
        snprintf(problem, size, "Cannot load %s: slot %s: %s", shownPath, walk.slot, walk.why.text);
        return;
    }
    const char typeBytes[] = {static_cast<char>(walk.type >> 24 & 0xFF), static_cast<char>(walk.type >> 16 & 0xFF),
                              static_cast<char>(walk.type >> 8 & 0xFF), static_cast<char>(walk.type & 0xFF)};
    size_t typeLength = sizeof typeBytes;
    while (typeLength > 1 && typeBytes[typeLength - 1] == ' ')
        --typeLength;  // "BMP " is BMP
    char typeName[4 * sizeof typeBytes + 1];
    printableText(typeBytes, typeLength, typeName, sizeof typeName);
    snprintf(problem, size, "Cannot load %s: slot %s (%s): %s", shownPath, walk.slot, typeName, walk.why.text);
}

bool checkHeaderAndObjects(Walk &walk, PACKFILE *f)
{
    int32_t magic;
    if (!readLong(f, magic))
        return refuse(walk.why, "the file ends before the datafile magic");
    if (magic == V1_DAT_MAGIC)
        return refuse(walk.why, "the datafile format of Allegro 2 and earlier, which cannot be checked");
    if (magic != DAT_MAGIC)
        return refuse(walk.why, "not an Allegro datafile");
    return checkObjects(walk, f, 0, "");
}

} // namespace

int checkDatafile(const char *path, char *problem, size_t size, const char *openPath)
{
    char shownPath[DATAFILE_PROBLEM_SIZE];
    printableText(path, strlen(path), shownPath, sizeof shownPath);
    PACKFILE *f = pack_fopen(openPath ? openPath : path, F_READ_PACKED);
    if (f == nullptr) {
        snprintf(problem, size, "Cannot read %s: it is not a readable Allegro datafile", shownPath);
        return FALSE;
    }
    // A '#' in the path names an object inside another datafile, read as a chunk.
    if (f->normal.flags & PACKFILE_FLAG_CHUNK) {
        pack_fclose(f);
        snprintf(problem, size, "Cannot load %s: a '#' in the path names an object inside a datafile", shownPath);
        return FALSE;
    }
    Walk walk{};
    walk.innermost = f;
    const bool fine = checkHeaderAndObjects(walk, f);
    pack_fclose(walk.innermost);
    if (!fine)
        describe(walk, shownPath, problem, size);
    return fine ? TRUE : FALSE;
}
