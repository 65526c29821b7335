// Bitmaps, compiled sprites, RLE sprites and palettes, as Allegro 4.4's read_bitmap,
// read_rle_sprite and read_compiled_sprite (datafile.c) load them and set_palette uses them.
#include "guard/object_check.h"

#include <allegro.h>

namespace {

constexpr int RGBA_DEPTH = -32;
// Stored as RGBA 15: _color_load_depth answers the depth the game loads at (15) before
// it looks for a conversion, so read_bitmap and read_rle_sprite read it as 15 bits. The
// other RGBA depths but 32 find no conversion, and the loader fails.
constexpr int RGBA_LOAD_DEPTH = -15;
// read_bitmap reads a 16-colour (Atari ST) picture in planes of four 16-bit words, one
// plane for each 16 pixels; a part plane at the end is left unread.
constexpr uint64_t PLANE_PX = 16;
constexpr uint64_t PLANE_BYTES = 8;
// The 15-bit line end. read_rle_sprite ends a stored 15-bit line only at MASK_COLOR_16
// and keeps a run of this length, which draw_rle_sprite then takes for the line's end:
// the rest of the line is read as counts. The loader leaves a sprite of the game's depth
// undrawn, but nothing can draw this one.
constexpr int32_t RLE15_LINE_END = MASK_COLOR_15;
constexpr int MAX_PALETTE_COMPONENT = 63;
constexpr size_t PALETTE_ENTRY_BYTES = 4;  // red, green, blue, padding

// Where the stored runs of an RLE sprite are and what the loader makes of them.
struct RleRead {
    int depth;
    int widthPx;
    int heightPx;
    int pixelBytes;          // bytes of one stored pixel inside a solid run
    uint64_t writtenBytes;   // what the loader writes into its block
};

// One line of run counts as the loader reads them: each count either skips pixels
// (negative) or is followed by that many pixels, until the line end marker.
// `countBytes` is 2 or 4; the same size is written back for each count. A line may run
// past the sprite's width: the loader draws a sprite it converts clipped to a bitmap of
// the sprite's size, and leaves one of the game's depth undrawn.
bool checkRleLine(RecordCursor &in, int countBytes, RleRead &rle, Problem &why)
{
    const int32_t lineEnd = countBytes == 2 ? MASK_COLOR_16 : MASK_COLOR_32;
    for (;;) {
        int32_t count;
        int word;
        if (countBytes == 2) {
            if (!takeLittleWord(in, word))
                return refuse(why, "its RLE data ends inside a line");
            count = word == lineEnd ? lineEnd : static_cast<int16_t>(word);
        } else if (!takeLittleLong(in, count)) {
            return refuse(why, "its RLE data ends inside a line");
        }
        rle.writtenBytes += static_cast<uint64_t>(countBytes);
        if (count == lineEnd)
            return true;
        if (rle.depth == 15 && count == RLE15_LINE_END)
            return refuse(why, "a 15-bit RLE run of %d pixels, which drawing takes for a line end", count);
        if (count > 0) {
            const uint64_t runPx = static_cast<uint64_t>(count);
            if (!skipBytes(in, runPx * static_cast<uint64_t>(rle.pixelBytes)))
                return refuse(why, "its RLE data ends inside a run of pixels");
            rle.writtenBytes += runPx * static_cast<uint64_t>(countBytes);
        }
    }
}

// 8-bit runs are stored as the loader keeps them: signed byte counts, 0 ending a line.
// The loader converts the sprite by drawing it, which reads them line by line.
bool checkRle8Lines(RecordCursor &in, const RleRead &rle, Problem &why)
{
    for (int y = 0; y < rle.heightPx; ++y) {
        for (;;) {
            int byte;
            if (!takeByte(in, byte))
                return refuse(why, "its RLE data ends inside line %d", y);
            const int count = static_cast<signed char>(byte);
            if (count == MASK_COLOR_8)
                break;
            if (count > 0 && !skipBytes(in, static_cast<uint64_t>(count)))
                return refuse(why, "its RLE data ends inside a run of pixels");
        }
    }
    return true;
}

} // namespace

int storedPixelBytes(int depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 3;  // red, green, blue
    case RGBA_DEPTH:
        return 4;
    case RGBA_LOAD_DEPTH:
        return 2;
    default:
        return 0;
    }
}

uint64_t bitmapLoadBytes(int widthPx, int heightPx)
{
    // The bitmap as read and its copy at the screen depth, each with a row pointer per row.
    constexpr uint64_t MAX_PIXEL_BYTES = 4;
    constexpr uint64_t ROW_POINTER_BYTES = 8;
    const uint64_t one = static_cast<uint64_t>(widthPx) * static_cast<uint64_t>(heightPx) * MAX_PIXEL_BYTES +
                         (static_cast<uint64_t>(heightPx) + 2) * ROW_POINTER_BYTES + BLOCK_OVERHEAD_BYTES;
    return 2 * one;
}

bool checkBitmapBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why)
{
    const int pixelBytes = storedPixelBytes(depth);
    if (pixelBytes == 0)
        return refuse(why, "a bitmap of colour depth %d, which this loader cannot make", depth);
    int widthPx, heightPx;
    if (!takeBigWord(in, widthPx) || !takeBigWord(in, heightPx))
        return refuse(why, "it ends before the bitmap's size");
    // No side is too small: create_bitmap_ex keeps two row pointers at least and blit
    // clips an empty bitmap away. The pixels present bound the sides, and so keep
    // create_bitmap_ex's int product of width, height and 4 bytes from overflowing.
    const uint64_t pixels = static_cast<uint64_t>(widthPx) * static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, pixels * static_cast<uint64_t>(pixelBytes)))
        return refuse(why, "it ends inside the pixels of a %dx%d bitmap", widthPx, heightPx);
    return charge(budget, bitmapLoadBytes(widthPx, heightPx), why);
}

bool checkBitmapObject(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int depth;
    if (!takeBigWord(in, depth))
        return refuse(why, "it ends before the bitmap's colour depth");
    return checkBitmapBody(in, static_cast<int16_t>(depth), budget, why);
}

bool checkCompiledSprite(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int depth;
    if (!takeBigWord(in, depth))
        return refuse(why, "it ends before the bitmap's colour depth");
    return checkCompiledSpriteBody(in, static_cast<int16_t>(depth), budget, why);
}

bool checkCompiledSpriteBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why)
{
    RecordCursor header = in;
    int widthPx = 0, heightPx = 0;
    if (!checkBitmapBody(in, depth, budget, why))
        return false;
    // read_compiled_sprite makes an RLE sprite of the bitmap (get_rle_sprite, in
    // scratch memory first) before freeing it.
    takeBigWord(header, widthPx);
    takeBigWord(header, heightPx);
    return charge(budget, bitmapLoadBytes(widthPx, heightPx), why);
}

bool checkPlanarBitmapBody(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int widthPx, heightPx;
    if (!takeBigWord(in, widthPx) || !takeBigWord(in, heightPx))
        return refuse(why, "it ends before the bitmap's size");
    const uint64_t pixels = static_cast<uint64_t>(widthPx) * static_cast<uint64_t>(heightPx);
    if (!skipBytes(in, pixels / PLANE_PX * PLANE_BYTES))
        return refuse(why, "it ends inside the planes of a %dx%d 16-colour bitmap", widthPx, heightPx);
    return charge(budget, bitmapLoadBytes(widthPx, heightPx), why);
}

bool checkRleSprite(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int depth;
    if (!takeBigWord(in, depth))
        return refuse(why, "it ends before the RLE sprite's header");
    return checkRleSpriteBody(in, static_cast<int16_t>(depth), budget, why);
}

bool checkRleSpriteBody(RecordCursor &in, int depth, LoadBudget &budget, Problem &why)
{
    RleRead rle{};
    int32_t size;
    if (!takeBigWord(in, rle.widthPx) || !takeBigWord(in, rle.heightPx) || !takeBigLong(in, size))
        return refuse(why, "it ends before the RLE sprite's header");
    rle.depth = depth < 0 ? -depth : depth;
    rle.pixelBytes = storedPixelBytes(depth);
    if (rle.pixelBytes == 0)
        return refuse(why, "an RLE sprite of colour depth %d, which this loader cannot make", depth);
    // malloc would be asked for the header plus a negative size, a few bytes or none.
    if (size < 0)
        return refuse(why, "an RLE sprite of %d bytes", size);
    // The block as read, then, converting, two bitmaps and the sprite made anew from them.
    const uint64_t loadBytes = static_cast<uint64_t>(size) + BLOCK_OVERHEAD_BYTES +
                               2 * bitmapLoadBytes(rle.widthPx, rle.heightPx);
    if (!charge(budget, loadBytes, why))
        return false;
    if (rle.depth == 8) {
        RecordCursor runs{in.bytes + in.pos, 0, 0};
        if (!skipBytes(in, static_cast<uint64_t>(size)))
            return refuse(why, "it ends inside the RLE sprite's %d bytes", size);
        runs.size = static_cast<size_t>(size);
        // Drawing an empty sprite stops at the clipping, before its runs.
        const bool drawn = rle.widthPx > 0 && rle.heightPx > 0;
        return !drawn || checkRle8Lines(runs, rle, why);
    }
    const int countBytes = rle.depth == 15 || rle.depth == 16 ? 2 : 4;
    for (int y = 0; y < rle.heightPx; ++y)
        if (!checkRleLine(in, countBytes, rle, why))
            return false;
    if (rle.writtenBytes > static_cast<uint64_t>(size))
        return refuse(why, "its RLE lines take %llu bytes, more than the %d bytes it declares",
                      static_cast<unsigned long long>(rle.writtenBytes), size);
    return true;
}

bool checkPalette(RecordCursor &in, SlotUse use, Problem &why)
{
    // The loader reads a palette as raw bytes; only the game's copy and set_palette read it.
    if (use != USE_PALETTE)
        return true;
    // The game copies the whole palette, and set_palette looks each component up in
    // _rgb_scale_6 (color.c), a table of 64 entries.
    if (in.size < PAL_SIZE * PALETTE_ENTRY_BYTES)
        return refuse(why, "a palette of %zu bytes, not %zu", in.size, PAL_SIZE * PALETTE_ENTRY_BYTES);
    for (size_t entry = 0; entry < PAL_SIZE; ++entry)
        for (size_t component = 0; component < 3; ++component)
            if (in.bytes[entry * PALETTE_ENTRY_BYTES + component] > MAX_PALETTE_COMPONENT)
                return refuse(why, "palette entry %zu holds %d, above %d", entry,
                              in.bytes[entry * PALETTE_ENTRY_BYTES + component], MAX_PALETTE_COMPONENT);
    return true;
}
