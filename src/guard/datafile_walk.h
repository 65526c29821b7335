#pragma once
// The state of a walk through a datafile's objects, shared by the readers of both
// datafile formats that load_datafile takes.
#include "guard/object_check.h"

#include <cstddef>
#include <cstdint>

// What the checks read, nested chunks counted again inside their parents: bounds the
// time checking and loading take. It also bounds the nesting of datafiles, which
// load_file_object reads by recursion, each level holding a packfile open: each level
// counts the bytes of all below it again, so about 2,900 levels at most.
constexpr uint64_t MAX_DATAFILE_BYTES = uint64_t{64} << 20;
constexpr size_t SLOT_NAME_SIZE = 64;
constexpr size_t WALK_TYPE_NAME_SIZE = 24;

struct DatafileWalk {
    LoadBudget budget;
    uint64_t readBytes;
    int pictureHeightPx[DATA_SLOT_COUNT];  // of the bitmaps in the slots read so far
    char slot[SLOT_NAME_SIZE];             // empty for the header
    char typeName[WALK_TYPE_NAME_SIZE];    // of the object being checked; empty for none
    bool packedFile;                       // a packed ("slh!") file
    Problem why;
};

// Adds `bytes` to what the walk has read; false, with the reason, past MAX_DATAFILE_BYTES.
bool countRead(DatafileWalk &walk, uint64_t bytes);
// Notes the height of the bitmap read into top-level slot `slot` (-1 for none), whose
// size the cursor `in` stands on (width then height).
void notePictureHeight(DatafileWalk &walk, int slot, RecordCursor in);
// The sheet a record of `use` is cut from: its height, or 0 when it is not a bitmap
// (the game then refuses the file before reading the record).
int sheetHeightPx(const DatafileWalk &walk, SlotUse use);
// Names the object being checked by the four characters of its type, trailing spaces
// dropped ("BMP " is BMP), in printable text.
void nameObjectType(DatafileWalk &walk, int32_t type);
// The use of top-level slot `slot`; USE_NONE past the slots the game reads.
SlotUse topSlotUse(int slot);

// The objects of a datafile in the format of Allegro 2 and earlier, after its magic,
// as read_old_datafile reads them.
bool checkOldFormatObjects(DatafileWalk &walk, RecordCursor &in);
