#include "guard/datafile_check.h"

#include "data/printable_text.h"
#include "guard/datafile_walk.h"
#include "guard/packed_stream.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t LONG_BYTES = 4;
constexpr size_t READ_STEP_BYTES = 65536;
constexpr size_t DEPTH_BYTES = 2;

bool checkPayload(DatafileWalk &walk, int32_t type, SlotUse use, RecordCursor &in, bool packed, int slot)
{
    LoadBudget &budget = walk.budget;
    Problem &why = walk.why;
    switch (type) {
    case DAT_BITMAP: {
        RecordCursor size = in;
        if (skipBytes(size, DEPTH_BYTES))
            notePictureHeight(walk, slot, size);
        return checkBitmapObject(in, budget, why);
    }
    case DAT_C_SPRITE:
    case DAT_XC_SPRITE:
        return checkCompiledSprite(in, budget, why);
    case DAT_RLE_SPRITE:
        return checkRleSprite(in, budget, why);
    case DAT_FONT:
        return checkFont(in, use, !packed, budget, why);
    case DAT_SAMPLE:
        return checkSample(in, use, budget, why);
    case DAT_MIDI:
        return checkMidi(in, use, budget, why);
    case DAT_PALETTE:
        return checkPalette(in, use, why) && charge(budget, in.size + BLOCK_OVERHEAD_BYTES, why);
    case DAT_DATA:
        if (!charge(budget, in.size + BLOCK_OVERHEAD_BYTES, why))
            return false;
        return checkRecordBuild(in, use, sheetHeightPx(walk, use), budget, why);
    default:
        // Loaded as raw bytes.
        return charge(budget, in.size + BLOCK_OVERHEAD_BYTES, why);
    }
}

// A property before an object: its type, size and text.
bool checkProperty(DatafileWalk &walk, RecordCursor &in, int number)
{
    int32_t type, size;
    if (!takeBigLong(in, type) || !takeBigLong(in, size))
        return refuse(walk.why, "the file ends inside a property");
    // _add_property walks the list so far to append each property.
    if (!chargeListSteps(walk.budget, static_cast<uint64_t>(number) - 1, "properties", walk.why))
        return false;
    // The property list ends at that type: what follows it would be lost, and overwritten.
    if (type == DAT_END)
        return refuse(walk.why, "a property of the type that marks the end of the list");
    if (size < 0)
        return refuse(walk.why, "a property of %d bytes", size);
    if (!countRead(walk, LONG_BYTES * 3 + static_cast<uint64_t>(size)))
        return false;
    // realloc grows the list by one entry; the text takes its bytes and a terminator.
    const uint64_t listBytes = sizeof(DATAFILE_PROPERTY);
    if (!charge(walk.budget, static_cast<uint64_t>(size) + 1 + listBytes + BLOCK_OVERHEAD_BYTES, walk.why))
        return false;
    if (!skipBytes(in, static_cast<uint64_t>(size)))
        return refuse(walk.why, "the file ends inside a property of %d bytes", size);
    return true;
}

// The bytes of an object's chunk as pack_fopen_chunk delivers them: a negative second
// size means that many bytes packed; the first size is never used. `chunk` is left on
// the file's own bytes, or on `unpacked` for a packed chunk.
bool readChunk(DatafileWalk &walk, RecordCursor &in, std::vector<unsigned char> &unpacked, RecordCursor &chunk,
               bool &packed)
{
    int32_t packedSize, size;
    if (!takeBigLong(in, packedSize) || !takeBigLong(in, size))
        return refuse(walk.why, "the file ends inside its sizes");
    // Allegro negates it in an int: the most negative one stays negative.
    if (size == INT32_MIN)
        return refuse(walk.why, "a size of %d bytes", size);
    packed = size < 0;
    const uint64_t wanted = static_cast<uint64_t>(size < 0 ? -int64_t{size} : int64_t{size});
    if (!countRead(walk, LONG_BYTES * 3 + wanted))
        return false;
    if (size >= 0) {
        const unsigned char *at = takeBytes(&in, static_cast<size_t>(wanted));
        if (at == nullptr)
            return refuse(walk.why, "the file ends inside its %llu bytes", static_cast<unsigned long long>(wanted));
        chunk = RecordCursor{at, static_cast<size_t>(wanted), 0};
        return true;
    }
    size_t consumed = 0;
    if (!unpackLzss(in.bytes + in.pos, in.size - in.pos, wanted, unpacked, consumed))
        return refuse(walk.why, "its packed bytes copy bytes from before their start");
    in.pos += consumed;
    if (unpacked.size() < wanted)
        return refuse(walk.why, "the file ends inside its %llu packed bytes", static_cast<unsigned long long>(wanted));
    chunk = RecordCursor{unpacked.data(), unpacked.size(), 0};
    return true;
}

bool checkObjects(DatafileWalk &walk, RecordCursor &in, bool topLevel, const char *parentSlot);

// An object's chunk, as load_object reads it. `slot` is its slot number in the top-level
// file, -1 in a nested one: only the top-level slots are used.
bool checkObject(DatafileWalk &walk, RecordCursor &in, int32_t type, int slot)
{
    nameObjectType(walk, type);
    if (type == DAT_END)
        return refuse(walk.why, "an object of the type that marks the end of the list");
    std::vector<unsigned char> unpacked;
    RecordCursor chunk{};
    bool packed = false;
    if (!readChunk(walk, in, unpacked, chunk, packed))
        return false;
    if (type != DAT_FILE) {
        return checkPayload(walk, type, topSlotUse(slot), chunk, packed, slot < DATA_SLOT_COUNT ? slot : -1);
    }
    char nestedSlot[SLOT_NAME_SIZE + 2];
    snprintf(nestedSlot, sizeof nestedSlot, "%s/", walk.slot);
    return checkObjects(walk, chunk, false, nestedSlot);
}

// The object count and the objects of a datafile, with the properties before each, as
// load_file_object reads them.
bool checkObjects(DatafileWalk &walk, RecordCursor &in, bool topLevel, const char *parentSlot)
{
    int32_t count;
    if (!takeBigLong(in, count))
        return refuse(walk.why, "the file ends before the object count");
    // load_file_object asks malloc for count + 1 objects; every object is at least 12
    // bytes of the file, so the bytes bound the count.
    if (count < 0)
        return refuse(walk.why, "an object count of %d", count);
    if (!charge(walk.budget, sizeof(DATAFILE) * (static_cast<uint64_t>(count) + 1), walk.why))
        return false;
    int properties = 0;
    for (int32_t index = 0; index < count;) {
        snprintf(walk.slot, sizeof walk.slot, "%s%d", parentSlot, index);
        walk.typeName[0] = '\0';
        int32_t type;
        if (!takeBigLong(in, type))
            return refuse(walk.why, "the file ends before it (the header promises %d objects)", count);
        if (type == DAT_PROPERTY) {
            if (!checkProperty(walk, in, ++properties))
                return false;
            continue;
        }
        if (!checkObject(walk, in, type, topLevel ? index : -1))
            return false;
        properties = 0;
        ++index;
    }
    return true;
}

// Writes the message for a failed walk.
void describe(const DatafileWalk &walk, const char *shownPath, char *problem, size_t size)
{
    if (walk.slot[0] == '\0')
        snprintf(problem, size, "Cannot load %s: its header: %s", shownPath, walk.why.text);
    else if (walk.typeName[0] == '\0')
        snprintf(problem, size, "Cannot load %s: slot %s: %s", shownPath, walk.slot, walk.why.text);
    else
        snprintf(problem, size, "Cannot load %s: slot %s (%s): %s", shownPath, walk.slot, walk.typeName, walk.why.text);
}

// The bytes after the packfile magic as pack_fopen(F_READ_PACKED) delivers them; false
// when it would not open the file.
bool unpackFile(DatafileWalk &walk, const std::vector<unsigned char> &file, std::vector<unsigned char> &stream, bool &opens)
{
    opens = false;
    if (file.size() < LONG_BYTES)
        return false;
    const int32_t magic = readS32(file.data());
    if (magic != F_PACK_MAGIC && magic != F_NOPACK_MAGIC)
        return false;
    opens = true;
    walk.packedFile = magic == F_PACK_MAGIC;
    if (file.size() > MAX_DATAFILE_BYTES)
        return refuse(walk.why, "the file is larger than %llu MB", static_cast<unsigned long long>(MAX_DATAFILE_BYTES >> 20));
    if (magic == F_NOPACK_MAGIC) {
        stream.assign(file.begin() + LONG_BYTES, file.end());
        return true;
    }
    size_t consumed = 0;
    if (!unpackLzss(file.data() + LONG_BYTES, file.size() - LONG_BYTES, MAX_DATAFILE_BYTES, stream, consumed))
        return refuse(walk.why, "its packed bytes copy bytes from before their start");
    return true;
}

bool checkHeaderAndObjects(DatafileWalk &walk, RecordCursor &in)
{
    int32_t magic;
    if (!takeBigLong(in, magic))
        return refuse(walk.why, "the file ends before the datafile magic");
    if (magic == V1_DAT_MAGIC)
        return checkOldFormatObjects(walk, in);
    if (magic != DAT_MAGIC)
        return refuse(walk.why, "not an Allegro datafile");
    return checkObjects(walk, in, true, "");
}

} // namespace

bool readDatafileBytes(const char *path, std::vector<unsigned char> &bytes)
{
    FILE *in = fopen(path, "rb");
    if (in == nullptr)
        return false;
    bytes.clear();
    size_t got = 0;
    do {
        bytes.resize(bytes.size() + READ_STEP_BYTES);
        got = fread(bytes.data() + bytes.size() - READ_STEP_BYTES, 1, READ_STEP_BYTES, in);
        bytes.resize(bytes.size() - READ_STEP_BYTES + got);
    } while (got == READ_STEP_BYTES && bytes.size() <= MAX_DATAFILE_BYTES);
    const bool fine = !ferror(in);
    fclose(in);
    return fine;
}

int checkDatafileBytes(const std::vector<unsigned char> &file, const char *path, char *problem, size_t size,
                       uint64_t *loadBytes)
{
    char shownPath[DATAFILE_PROBLEM_SIZE];
    printableText(path, strlen(path), shownPath, sizeof shownPath);
    DatafileWalk walk{};
    std::vector<unsigned char> stream;
    bool opens = false;
    const bool unpacked = unpackFile(walk, file, stream, opens);
    if (!opens) {
        snprintf(problem, size, "Cannot read %s: it is not a readable Allegro datafile", shownPath);
        return FALSE;
    }
    RecordCursor in{stream.data(), stream.size(), 0};
    const bool fine = unpacked && checkHeaderAndObjects(walk, in);
    if (!fine)
        describe(walk, shownPath, problem, size);
    if (loadBytes != nullptr)
        *loadBytes = walk.budget.loadedBytes;
    return fine ? TRUE : FALSE;
}
