#pragma once
// What the checks of single datafile objects share: the object's bytes as the loader
// reads them, the running total of what loading would allocate, and the text that says
// why an object is refused.
#include "data/record_bytes.h"

#include <cstddef>
#include <cstdint>

// What the loader may allocate for one whole datafile, nested files included.
constexpr uint64_t MAX_LOADED_BYTES = uint64_t{256} << 20;
// Allocator and structure overhead charged for each bitmap, glyph or other block the
// loader makes, on top of its bytes.
constexpr uint64_t BLOCK_OVERHEAD_BYTES = 256;
constexpr size_t PROBLEM_TEXT_SIZE = 160;

struct Problem {
    char text[PROBLEM_TEXT_SIZE];
};

struct LoadBudget {
    uint64_t loadedBytes;  // what the loader would allocate so far
};

// Writes the printf-style text to `why` and answers false, so that a check can end
// with `return refuse(why, ...)`.
bool refuse(Problem &why, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Adds `bytes` to the budget; false, with the reason in `why`, once the total passes
// MAX_LOADED_BYTES.
bool charge(LoadBudget &budget, uint64_t bytes, Problem &why);

// Numbers as the packfile functions read them; false when the object ends first.
bool takeByte(RecordCursor &in, int &value);
bool takeBigWord(RecordCursor &in, int &value);         // pack_mgetw, 0 to 65535
bool takeBigLong(RecordCursor &in, int32_t &value);     // pack_mgetl, as a 32-bit int
bool takeLittleWord(RecordCursor &in, int &value);      // pack_igetw, 0 to 65535
bool takeLittleLong(RecordCursor &in, int32_t &value);  // pack_igetl, as a 32-bit int
bool skipBytes(RecordCursor &in, uint64_t count);

// The checks by object type, each on the object's whole chunk. They follow what
// Allegro 4.4's loader for the type reads and what its drawing, text and sound
// functions later trust, and charge what the loader allocates.
bool checkBitmapObject(RecordCursor &in, LoadBudget &budget, Problem &why);  // BMP, CMP, XCMP
bool checkRleSprite(RecordCursor &in, LoadBudget &budget, Problem &why);
bool checkPalette(RecordCursor &in, Problem &why);
bool checkFont(RecordCursor &in, LoadBudget &budget, Problem &why);
bool checkSample(RecordCursor &in, LoadBudget &budget, Problem &why);
bool checkMidi(RecordCursor &in, LoadBudget &budget, Problem &why);

// A bitmap's size and pixels as read_bitmap reads them, `depth` being the stored colour
// depth (negative for RGBA) and each side at least `minSidePx`. Shared by bitmap objects
// and colour font glyphs.
bool checkBitmapBody(RecordCursor &in, int depth, int minSidePx, LoadBudget &budget, Problem &why);
// Bytes one stored pixel takes at `depth` (negative for RGBA); 0 for depths the loader
// cannot make a bitmap of.
int storedPixelBytes(int depth);
// What the loader allocates for a w x h bitmap converted to the screen depth.
uint64_t bitmapLoadBytes(int widthPx, int heightPx);
