// Fonts as Allegro 4.4's load_font_object reads them, and as textout then uses them.
#include "data/check/object_check.h"

#include <allegro.h>

namespace {

// Glyph counts of the formats before Allegro 3.9, which still load.
constexpr int OLD_FORMAT_GLYPHS = 224;
// Mono glyph sides are kept in 16-bit signed fields.
constexpr int MAX_MONO_GLYPH_SIDE_PX = 32767;
constexpr int32_t LAST_CHARACTER = 0x10FFFF;
constexpr uint64_t GLYPH_POINTER_BYTES = 8;
enum RangeKind { NO_RANGE_YET, MONO_RANGE, COLOUR_RANGE };

// 224 glyphs of 8 pixels by `heightPx` rows, one byte a row.
bool checkFixedFont(RecordCursor &in, int heightPx, LoadBudget &budget, Problem &why)
{
    const uint64_t glyphBytes = static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, glyphBytes * OLD_FORMAT_GLYPHS))
        return refuse(why, "it ends inside a fixed font's glyphs");
    return charge(budget, (glyphBytes + BLOCK_OVERHEAD_BYTES) * OLD_FORMAT_GLYPHS, why);
}

// 224 8-bit bitmaps. The loader stops early where the object ends, but it asks for the
// end as the packfile sees it, which inside a packed chunk ending in the middle of a
// copied run comes later: it would read a glyph past the object.
bool checkProportionalFont(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    for (int glyph = 0; glyph < OLD_FORMAT_GLYPHS; ++glyph) {
        if (in.pos == in.size)
            return refuse(why, "a proportional font of %d glyphs, not %d", glyph, OLD_FORMAT_GLYPHS);
        if (!checkBitmapBody(in, 8, 1, budget, why))
            return false;
    }
    return true;
}

bool checkMonoGlyph(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int widthPx, heightPx;
    if (!takeBigWord(in, widthPx) || !takeBigWord(in, heightPx))
        return refuse(why, "it ends before a glyph's size");
    // Allegro's glyph drawer writes past the bitmap's rows for a glyph of no width.
    if (widthPx < 1 || heightPx < 1 || widthPx > MAX_MONO_GLYPH_SIDE_PX || heightPx > MAX_MONO_GLYPH_SIDE_PX)
        return refuse(why, "a %dx%d glyph, outside 1x1 to %dx%d", widthPx, heightPx, MAX_MONO_GLYPH_SIDE_PX,
                      MAX_MONO_GLYPH_SIDE_PX);
    const uint64_t bytes = static_cast<uint64_t>((widthPx + 7) / 8) * static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, bytes))
        return refuse(why, "it ends inside a %dx%d glyph", widthPx, heightPx);
    return charge(budget, bytes + BLOCK_OVERHEAD_BYTES, why);
}

// One range: a depth byte (1 or 255 for mono, 0 or a colour depth), the first and the
// last character, and a glyph for each character. Every range must be of the kind of
// the first: the font gets the drawing functions of the last range read.
bool checkRange(RecordCursor &in, RangeKind &kind, LoadBudget &budget, Problem &why)
{
    int depth;
    int32_t first, last;
    if (!takeByte(in, depth) || !takeBigLong(in, first) || !takeBigLong(in, last))
        return refuse(why, "it ends inside a character range's header");
    const RangeKind thisKind = depth == 1 || depth == 255 ? MONO_RANGE : COLOUR_RANGE;
    if (kind != NO_RANGE_YET && kind != thisKind)
        return refuse(why, "a font that mixes mono and colour character ranges");
    kind = thisKind;
    if (first < 0 || last < first || last > LAST_CHARACTER)
        return refuse(why, "a character range from %d to %d", first, last);
    const int32_t glyphs = last - first + 1;
    if (!charge(budget, static_cast<uint64_t>(glyphs) * GLYPH_POINTER_BYTES + BLOCK_OVERHEAD_BYTES, why))
        return false;
    const int colourDepth = depth == 0 ? 8 : depth;
    for (int32_t glyph = 0; glyph < glyphs; ++glyph) {
        const bool fine = thisKind == MONO_RANGE ? checkMonoGlyph(in, budget, why)
                                                 : checkBitmapBody(in, colourDepth, 1, budget, why);
        if (!fine)
            return false;
    }
    return true;
}

} // namespace

bool checkFont(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int format;
    if (!takeBigWord(in, format))
        return refuse(why, "it ends before the font's format");
    const int heightPx = static_cast<int16_t>(format);
    if (heightPx > 0)
        return checkFixedFont(in, heightPx, budget, why);
    if (heightPx < 0)
        return checkProportionalFont(in, budget, why);
    int ranges;
    if (!takeBigWord(in, ranges))
        return refuse(why, "it ends before the font's range count");
    // With no range the loader leaves the font's drawing functions unset.
    if (ranges == 0)
        return refuse(why, "a font with no character ranges");
    RangeKind kind = NO_RANGE_YET;
    for (int range = 0; range < ranges; ++range)
        if (!checkRange(in, kind, budget, why))
            return false;
    return true;
}
