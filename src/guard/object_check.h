#pragma once
// What the checks of single datafile objects share: the object's bytes as the loader
// reads them, the running totals of what loading and the game's set-up would cost, and
// the text that says why an object is refused.
#include "data/record_bytes.h"
#include "data/slots.h"

#include <cstddef>
#include <cstdint>

// What loading the whole datafile, nested files included, and building the level from
// it may allocate: with the process's own 20 MB or so and the check's buffers freed,
// start-up stays under 256 MB.
constexpr uint64_t MAX_LOADED_BYTES = uint64_t{192} << 20;
// Allocator and structure overhead charged for each bitmap, glyph or other block the
// loader makes, on top of its bytes.
constexpr uint64_t BLOCK_OVERHEAD_BYTES = 256;
// Steps along linked lists that loading may take in all: read_font (datafile.c) walks
// its range list to the end to append each range, and _add_property walks an object's
// property list to append each property, so n of either cost n * (n - 1) / 2 steps. At
// a few ns a step, the bound keeps that under a quarter of a second (one font of
// 11,585 ranges) where fonts of 65,535 ranges would take many seconds each.
constexpr uint64_t MAX_LIST_STEPS = uint64_t{1} << 26;
constexpr size_t PROBLEM_TEXT_SIZE = 160;

struct Problem {
    char text[PROBLEM_TEXT_SIZE];
};

struct LoadBudget {
    uint64_t loadedBytes;  // what the loader and the game's set-up would allocate so far
    uint64_t listSteps;    // list steps the loader would take so far
};

// Writes the printf-style text to `why` and returns false, so that a check can end
// with `return refuse(why, ...)`.
bool refuse(Problem &why, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Adds `bytes` to the budget; false, with the reason in `why` ("<doing> would take more
// than ..."), once the total passes MAX_LOADED_BYTES.
bool charge(LoadBudget &budget, uint64_t bytes, Problem &why, const char *doing = "loading it");
// Adds `steps` along the loader's lists of `members`; false, with the reason in `why`,
// once the total passes MAX_LIST_STEPS.
bool chargeListSteps(LoadBudget &budget, uint64_t steps, const char *members, Problem &why);

// Numbers as the packfile functions read them; false when the object ends first.
bool takeByte(RecordCursor &in, int &value);
bool takeBigWord(RecordCursor &in, int &value);         // pack_mgetw, 0 to 65535
bool takeBigLong(RecordCursor &in, int32_t &value);     // pack_mgetl, as a 32-bit int
bool takeLittleWord(RecordCursor &in, int &value);      // pack_igetw, 0 to 65535
bool takeLittleLong(RecordCursor &in, int32_t &value);  // pack_igetl, as a 32-bit int
bool skipBytes(RecordCursor &in, uint64_t count);

// The checks by object type, each on the object's whole chunk. Each first makes sure
// that Allegro 4.4's loader for the type reads the object within its bytes, cannot fail
// (its failure paths free twice) and that unload_datafile can free it, and charges what
// the loader allocates. For the slot's use, when the object is of the use's type, each
// also checks what the game's drawing, text or sound calls later trust.
bool checkBitmapObject(RecordCursor &in, LoadBudget &budget, Problem &why);
bool checkCompiledSprite(RecordCursor &in, LoadBudget &budget, Problem &why);  // CMP, XCMP
bool checkRleSprite(RecordCursor &in, LoadBudget &budget, Problem &why);
// The same after the colour depth, which the older datafile format does not store.
bool checkCompiledSpriteBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why);
bool checkRleSpriteBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why);
// A 16-colour picture of the older format, which read_bitmap keeps at 8 bits.
bool checkPlanarBitmapBody(RecordCursor &in, LoadBudget &budget, Problem &why);
bool checkPalette(RecordCursor &in, SlotUse use, Problem &why);
// `endIsExact` tells whether the loader's end-of-file test comes true at the last byte
// of `in`, as it does in unpacked data: only there does a proportional font of fewer
// glyphs than its format's stop where its bytes end.
bool checkFont(RecordCursor &in, SlotUse use, bool endIsExact, LoadBudget &budget, Problem &why);
// The fonts of the formats before Allegro 3.9, of `glyphs` characters: fixed ones of
// 8 x `heightPx` glyphs (read_font_fixed) and proportional ones of 8-bit bitmaps
// (read_font_prop).
bool checkFixedFontGlyphs(RecordCursor &in, int heightPx, int glyphs, LoadBudget &budget, Problem &why);
bool checkProportionalFontGlyphs(RecordCursor &in, int glyphs, bool endIsExact, LoadBudget &budget, Problem &why);
bool checkSample(RecordCursor &in, SlotUse use, LoadBudget &budget, Problem &why);
bool checkMidi(RecordCursor &in, SlotUse use, LoadBudget &budget, Problem &why);
// What the game's record readers build from a record (obstacles, sub-bitmaps of a sheet
// `sheetHeightPx` tall, animation frames), charged to the budget.
bool checkRecordBuild(RecordCursor &in, SlotUse use, int sheetHeightPx, LoadBudget &budget, Problem &why);

// A bitmap's size and pixels as read_bitmap reads them, `depth` being the stored colour
// depth (negative for RGBA). Shared by bitmap objects and colour font glyphs.
bool checkBitmapBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why);
// Bytes one stored pixel takes at `depth` (negative for RGBA); 0 for depths the loader,
// loading at the game's 15 bits with every conversion allowed, cannot make a bitmap of.
int storedPixelBytes(int depth);
// What the loader allocates for a w x h bitmap converted to the screen depth.
uint64_t bitmapLoadBytes(int widthPx, int heightPx);
