// Datafiles of the format of Allegro 2 and earlier ("ALL." in small letters), which
// load_datafile still reads with read_old_datafile (datafile.c): a 16-bit object count,
// then for each object a 16-bit type and the object's bytes straight from the file, no
// chunk around them, no properties and no nesting. On any failure that reader closes
// the file and load_datafile closes it again, so every object must load.
#include "guard/datafile_walk.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdio>

namespace {

enum OldKind {
    OLD_FIXED_FONT,
    OLD_PROPORTIONAL_FONT,
    OLD_PICTURE_256,
    OLD_PICTURE_16,
    OLD_SPRITE_256,  // a word nothing reads, then a picture
    OLD_SPRITE_16,
    OLD_PALETTE_256,
    OLD_PALETTE_16,
    OLD_SAMPLE,
    OLD_TUNE,
    OLD_RLE_SPRITE,
    OLD_COMPILED_SPRITE,
    OLD_BLOCK,  // a 32-bit size, then that many bytes
};

struct OldType {
    int id;
    OldKind kind;
    int32_t loadedType;  // the type load_datafile gives the object
};

// Every other id is read as a block of binary data (DAT_DATA).
constexpr OldType OLD_TYPES[] = {
    {V1_DAT_FONT, OLD_FIXED_FONT, DAT_FONT},
    {V1_DAT_FONT_8x8, OLD_FIXED_FONT, DAT_FONT},
    {V1_DAT_FONT_PROP, OLD_PROPORTIONAL_FONT, DAT_FONT},
    {V1_DAT_BITMAP, OLD_PICTURE_256, DAT_BITMAP},
    {V1_DAT_BITMAP_256, OLD_PICTURE_256, DAT_BITMAP},
    {V1_DAT_BITMAP_16, OLD_PICTURE_16, DAT_BITMAP},
    {V1_DAT_SPRITE_256, OLD_SPRITE_256, DAT_BITMAP},
    {V1_DAT_SPRITE_16, OLD_SPRITE_16, DAT_BITMAP},
    {V1_DAT_PALETTE, OLD_PALETTE_256, DAT_PALETTE},
    {V1_DAT_PALETTE_256, OLD_PALETTE_256, DAT_PALETTE},
    {V1_DAT_PALETTE_16, OLD_PALETTE_16, DAT_PALETTE},
    {V1_DAT_SAMPLE, OLD_SAMPLE, DAT_SAMPLE},
    {V1_DAT_MIDI, OLD_TUNE, DAT_MIDI},
    {V1_DAT_RLE_SPRITE, OLD_RLE_SPRITE, DAT_RLE_SPRITE},
    {V1_DAT_FLI, OLD_BLOCK, DAT_FLI},
    {V1_DAT_C_SPRITE, OLD_COMPILED_SPRITE, DAT_C_SPRITE},
    {V1_DAT_XC_SPRITE, OLD_COMPILED_SPRITE, DAT_XC_SPRITE},
};
constexpr OldType OLD_DATA = {V1_DAT_DATA, OLD_BLOCK, DAT_DATA};

constexpr size_t OLD_RGB_BYTES = 3;  // read_palette takes no padding byte
constexpr int OLD_PALETTE_16_ENTRIES = 16;
constexpr int OLD_FONT_HEIGHT_PX = 8;
constexpr size_t SPRITE_WORD_BYTES = 2;

const OldType &oldType(int id)
{
    for (const OldType &type : OLD_TYPES)
        if (type.id == id)
            return type;
    return OLD_DATA;
}

// read_block, with the object's use: a negative size gives an empty block that keeps the
// size, which no reader of the object can trust.
bool checkBlock(DatafileWalk &walk, RecordCursor &in, int32_t loadedType, SlotUse use)
{
    int32_t size;
    if (!takeBigLong(in, size))
        return refuse(walk.why, "the file ends before its size");
    if (size < 0)
        return refuse(walk.why, "a block of %d bytes", size);
    RecordCursor block{in.bytes + in.pos, static_cast<size_t>(size), 0};
    if (!skipBytes(in, static_cast<uint64_t>(size)))
        return refuse(walk.why, "the file ends inside its %d bytes", size);
    if (!charge(walk.budget, static_cast<uint64_t>(size) + BLOCK_OVERHEAD_BYTES, walk.why))
        return false;
    return loadedType != DAT_DATA || checkRecordBuild(block, use, sheetHeightPx(walk, use), walk.budget, walk.why);
}

bool checkPalette(DatafileWalk &walk, RecordCursor &in, int entries)
{
    // Each component is a byte shifted down to 0..63, the rest of the 256 entries
    // repeat the ones read: any bytes make a palette set_palette takes.
    if (!skipBytes(in, OLD_RGB_BYTES * static_cast<size_t>(entries)))
        return refuse(walk.why, "the file ends inside a palette of %d entries", entries);
    return charge(walk.budget, sizeof(PALETTE) + BLOCK_OVERHEAD_BYTES, walk.why);
}

bool checkPicture(DatafileWalk &walk, RecordCursor &in, bool sixteenColours, int slot)
{
    notePictureHeight(walk, slot, in);
    if (!sixteenColours)
        return checkBitmapBody(in, 8, walk.budget, walk.why);
    // The game blits its pictures and reads the sheets' pixels as 15-bit values.
    const SlotUse use = topSlotUse(slot);
    if (use == USE_BLIT_PICTURE || use == USE_SHEET_PICTURE)
        return refuse(walk.why, "a 16-colour picture, which the loader keeps at 8 bits, not 15");
    return checkPlanarBitmapBody(in, walk.budget, walk.why);
}

bool checkOldObject(DatafileWalk &walk, RecordCursor &in, const OldType &type, int slot)
{
    LoadBudget &budget = walk.budget;
    Problem &why = walk.why;
    const SlotUse use = topSlotUse(slot);
    switch (type.kind) {
    case OLD_FIXED_FONT:
        return checkFixedFontGlyphs(in, OLD_FONT_HEIGHT_PX, OLD_FONT_SIZE, budget, why);
    case OLD_PROPORTIONAL_FONT:
        return checkProportionalFontGlyphs(in, OLD_FONT_SIZE, !walk.packedFile, budget, why);
    case OLD_SPRITE_256:
    case OLD_SPRITE_16:
        if (!skipBytes(in, SPRITE_WORD_BYTES))
            return refuse(why, "the file ends before the sprite's size");
        return checkPicture(walk, in, type.kind == OLD_SPRITE_16, slot);
    case OLD_PICTURE_256:
    case OLD_PICTURE_16:
        return checkPicture(walk, in, type.kind == OLD_PICTURE_16, slot);
    case OLD_PALETTE_256:
        return checkPalette(walk, in, PAL_SIZE);
    case OLD_PALETTE_16:
        return checkPalette(walk, in, OLD_PALETTE_16_ENTRIES);
    case OLD_SAMPLE:
        return checkSample(in, use, budget, why);
    case OLD_TUNE:
        return checkMidi(in, use, budget, why);
    case OLD_RLE_SPRITE:
        return checkRleSpriteBody(in, 8, budget, why);
    case OLD_COMPILED_SPRITE:
        return checkCompiledSpriteBody(in, 8, budget, why);
    case OLD_BLOCK:
        return checkBlock(walk, in, type.loadedType, use);
    }
    return false;
}

} // namespace

bool checkOldFormatObjects(DatafileWalk &walk, RecordCursor &in)
{
    int count;
    if (!takeBigWord(in, count))
        return refuse(walk.why, "the file ends before the object count");
    if (!charge(walk.budget, sizeof(DATAFILE) * (static_cast<uint64_t>(count) + 1), walk.why))
        return false;
    for (int slot = 0; slot < count; ++slot) {
        snprintf(walk.slot, sizeof walk.slot, "%d", slot);
        walk.typeName[0] = '\0';
        int id;
        if (!takeBigWord(in, id))
            return refuse(walk.why, "the file ends before it (the header promises %d objects)", count);
        const OldType &type = oldType(id);
        nameObjectType(walk, type.loadedType);
        if (!checkOldObject(walk, in, type, slot))
            return false;
    }
    return true;
}
