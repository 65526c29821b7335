// Fonts as Allegro 4.4's load_font_object (datafile.c) reads them, and as textout then
// uses them (font.c).
#include "guard/object_check.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

namespace {

// Mono glyph sides are kept in the 16-bit signed fields of FONT_GLYPH.
constexpr int MAX_MONO_GLYPH_SIDE_PX = 32767;
constexpr uint64_t GLYPH_POINTER_BYTES = 8;
constexpr int FILLED_GLYPH_WIDTH_PX = 8;  // of the glyphs read_font_prop adds
enum RangeKind { NO_RANGE_YET, MONO_RANGE, COLOUR_RANGE };

bool checkMonoGlyph(RecordCursor &in, SlotUse use, LoadBudget &budget, Problem &why)
{
    int widthPx, heightPx;
    if (!takeBigWord(in, widthPx) || !takeBigWord(in, heightPx))
        return refuse(why, "it ends before a glyph's size");
    // Drawn by textout: the glyph drawer writes past the bitmap's rows for a glyph of no
    // width, and reads the sides as signed 16-bit numbers.
    if (use == USE_TEXT_FONT && (widthPx < 1 || heightPx < 1 || widthPx > MAX_MONO_GLYPH_SIDE_PX ||
                                 heightPx > MAX_MONO_GLYPH_SIDE_PX))
        return refuse(why, "a %dx%d glyph, outside 1x1 to %dx%d", widthPx, heightPx, MAX_MONO_GLYPH_SIDE_PX,
                      MAX_MONO_GLYPH_SIDE_PX);
    const uint64_t bytes = static_cast<uint64_t>((widthPx + 7) / 8) * static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, bytes))
        return refuse(why, "it ends inside a %dx%d glyph", widthPx, heightPx);
    return charge(budget, bytes + BLOCK_OVERHEAD_BYTES, why);
}

// One range: a depth byte (1 or 255 for mono, 0 or a colour depth), the first and the
// last character, and a glyph for each character. Every range must be of the kind of
// the first: the font gets the vtable of the last range read, and destroy_font then
// frees every range as that kind.
bool checkRange(RecordCursor &in, SlotUse use, RangeKind &kind, LoadBudget &budget, Problem &why)
{
    int depth;
    int32_t first, last;
    if (!takeByte(in, depth) || !takeBigLong(in, first) || !takeBigLong(in, last))
        return refuse(why, "it ends inside a character range's header");
    const RangeKind thisKind = depth == 1 || depth == 255 ? MONO_RANGE : COLOUR_RANGE;
    if (kind != NO_RANGE_YET && kind != thisKind)
        return refuse(why, "a font that mixes mono and colour character ranges");
    kind = thisKind;
    // The loader takes last + 1 - first glyphs in an int: an empty range (last = first - 1,
    // as dat writes a font of no glyphs) is fine, a negative count makes malloc fail, and
    // the loader's failure path then frees the range twice.
    const int64_t glyphs = int64_t{last} + 1 - first;
    if (last == INT32_MAX || glyphs < 0 || glyphs > INT32_MAX)
        return refuse(why, "a character range from %d to %d", first, last);
    if (!charge(budget, static_cast<uint64_t>(glyphs) * GLYPH_POINTER_BYTES + BLOCK_OVERHEAD_BYTES, why))
        return false;
    const int colourDepth = depth == 0 ? 8 : depth;
    for (int64_t glyph = 0; glyph < glyphs; ++glyph) {
        const bool fine = thisKind == MONO_RANGE ? checkMonoGlyph(in, use, budget, why)
                                                 : checkBitmapBody(in, colourDepth, budget, why);
        if (!fine)
            return false;
    }
    return true;
}

} // namespace

bool checkFixedFontGlyphs(RecordCursor &in, int heightPx, int glyphs, LoadBudget &budget, Problem &why)
{
    const uint64_t glyphBytes = static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, glyphBytes * static_cast<uint64_t>(glyphs)))
        return refuse(why, "it ends inside a fixed font's glyphs");
    return charge(budget, (glyphBytes + BLOCK_OVERHEAD_BYTES) * static_cast<uint64_t>(glyphs), why);
}

// The loader stops early where the object ends and gives each glyph left an empty 8-bit
// bitmap of the font's height. It asks for the end as the packfile sees it, which inside
// packed data ending in the middle of a copied run comes later: there it would read a
// glyph past the object.
bool checkProportionalFontGlyphs(RecordCursor &in, int glyphs, bool endIsExact, LoadBudget &budget, Problem &why)
{
    int fontHeightPx = 0;
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        if (in.pos == in.size) {
            if (!endIsExact)
                return refuse(why, "a packed proportional font of %d glyphs, not %d", glyph, glyphs);
            const uint64_t filled = static_cast<uint64_t>(glyphs - glyph);
            return charge(budget, filled * bitmapLoadBytes(FILLED_GLYPH_WIDTH_PX, fontHeightPx), why);
        }
        RecordCursor size = in;
        int widthPx = 0, heightPx = 0;
        takeBigWord(size, widthPx);
        takeBigWord(size, heightPx);
        fontHeightPx = heightPx > fontHeightPx ? heightPx : fontHeightPx;
        if (!checkBitmapBody(in, 8, budget, why))
            return false;
    }
    return true;
}

bool checkFont(RecordCursor &in, SlotUse use, bool endIsExact, LoadBudget &budget, Problem &why)
{
    int format;
    if (!takeBigWord(in, format))
        return refuse(why, "it ends before the font's format");
    const int heightPx = static_cast<int16_t>(format);
    if (heightPx > 0)
        return checkFixedFontGlyphs(in, heightPx, LESS_OLD_FONT_SIZE, budget, why);
    if (heightPx < 0)
        return checkProportionalFontGlyphs(in, LESS_OLD_FONT_SIZE, endIsExact, budget, why);
    int ranges;
    if (!takeBigWord(in, ranges))
        return refuse(why, "it ends before the font's range count");
    // With no range read_font leaves the font's vtable unset, and destroy_font calls it.
    if (ranges == 0)
        return refuse(why, "a font with no character ranges");
    const uint64_t count = static_cast<uint64_t>(ranges);
    if (!chargeListSteps(budget, count * (count - 1) / 2, "font's character ranges", why))
        return false;
    RangeKind kind = NO_RANGE_YET;
    for (int range = 0; range < ranges; ++range)
        if (!checkRange(in, use, kind, budget, why))
            return false;
    return true;
}
