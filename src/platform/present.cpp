#include "platform/present.h"

#include "platform/display_flush.h"
#include "platform/retrace.h"
#include "play/dimensions.h"

#include <allegro/internal/aintern.h>
#include <cstdlib>
#include <cstring>

BITMAP *screenPicture = nullptr;

namespace {

constexpr int PIXEL_VALUES_15 = 1 << 15;
constexpr int PIXEL_MASK_15 = PIXEL_VALUES_15 - 1;
// The table is filled by converting every 15-bit value laid out as one image.
constexpr int ALL_COLOURS_WIDTH_PX = 256;
constexpr int ALL_COLOURS_HEIGHT_PX = PIXEL_VALUES_15 / ALL_COLOURS_WIDTH_PX;

// The picture goes to the screen a band of rows at a time: enlarged into a band
// small enough to stay in the processor's cache, then copied out, so that each
// pixel is written to memory once on its way to the screen.
constexpr int BAND_ROWS = 8;
static_assert(SCREEN_HEIGHT_PX % BAND_ROWS == 0, "whole bands");

PixelTable pixelTable;
// One band of the picture enlarged to the screen's depth and scale; null when the
// screen is 15-bit at 1x and takes the picture as it is.
BITMAP *band = nullptr;
int presentScale = 1;
ScreenRect presentArea = {0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX};
// What the screen shows, at 1x, while `shownValid`: bands that have not changed since
// need not be sent again.
BITMAP *shownPicture = nullptr;
bool shownValid = false;

// Widens one row: each pixel `scale` times. SCALE is the scale when it is known at
// compile time, so that the common scales need no inner loop; 0 otherwise.
template <typename Pixel, int SCALE>
void widenRow(const uint16_t *in, int width, Pixel *out, int scale, const uint32_t *table)
{
    const int k = SCALE != 0 ? SCALE : scale;
    for (int x = 0; x < width; ++x) {
        const Pixel p = static_cast<Pixel>(table[in[x] & PIXEL_MASK_15]);
        for (int i = 0; i < k; ++i)
            out[i] = p;
        out += k;
    }
}

template <typename Pixel, int SCALE>
void scaleRows(const BITMAP *picture, int firstRow, int rowCount, BITMAP *dest, int scale, const uint32_t *table)
{
    const size_t rowBytes = sizeof(Pixel) * static_cast<size_t>(picture->w * scale);
    for (int y = 0; y < rowCount; ++y) {
        widenRow<Pixel, SCALE>(reinterpret_cast<const uint16_t *>(picture->line[firstRow + y]), picture->w,
                               reinterpret_cast<Pixel *>(dest->line[y * scale]), scale, table);
        // The other rows of the block are copies of its first.
        for (int r = 1; r < scale; ++r)
            memcpy(dest->line[y * scale + r], dest->line[y * scale], rowBytes);
    }
}

template <typename Pixel>
void scaleRowsAt(const BITMAP *picture, int firstRow, int rowCount, BITMAP *dest, int scale, const uint32_t *table)
{
    switch (scale) {
    case 1: return scaleRows<Pixel, 1>(picture, firstRow, rowCount, dest, scale, table);
    case 2: return scaleRows<Pixel, 2>(picture, firstRow, rowCount, dest, scale, table);
    case 3: return scaleRows<Pixel, 3>(picture, firstRow, rowCount, dest, scale, table);
    case 4: return scaleRows<Pixel, 4>(picture, firstRow, rowCount, dest, scale, table);
    default: return scaleRows<Pixel, 0>(picture, firstRow, rowCount, dest, scale, table);
    }
}

// Each 15-bit pixel as 0xRRGGBB, the colour a 15-bit screen shows for it: the
// converter the X driver uses for a 15-bit screen on a 24-bit display.
void fillShownColours(uint32_t *shown)
{
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(15, 32);
    if (convert == nullptr) {
        for (int c = 0; c < PIXEL_VALUES_15; ++c)
            shown[c] = static_cast<uint32_t>((getr15(c) << 16) | (getg15(c) << 8) | getb15(c));
        return;
    }
    static uint16_t allColours[PIXEL_VALUES_15];
    for (int c = 0; c < PIXEL_VALUES_15; ++c)
        allColours[c] = static_cast<uint16_t>(c);
    GRAPHICS_RECT from = {ALL_COLOURS_WIDTH_PX, ALL_COLOURS_HEIGHT_PX, ALL_COLOURS_WIDTH_PX * 2, allColours};
    GRAPHICS_RECT to = {ALL_COLOURS_WIDTH_PX, ALL_COLOURS_HEIGHT_PX, ALL_COLOURS_WIDTH_PX * 4, shown};
    convert(&from, &to);
    _release_colorconv_blitter(convert);
}

// What a screen shows for `level` of a channel of `bits` bits: its bits repeated to
// fill 8, as X widens 5- and 6-bit channels.
int shownLevel(int level, int bits)
{
    return (level << (8 - bits)) | (level >> (2 * bits - 8));
}

// For each 8-bit value, the level of `bits` bits that shows nearest to it.
void fillNearestLevels(int bits, int *nearest)
{
    for (int value = 0; value < 256; ++value) {
        int best = 0;
        for (int level = 1; level < 1 << bits; ++level)
            if (abs(shownLevel(level, bits) - value) < abs(shownLevel(best, bits) - value))
                best = level;
        nearest[value] = best;
    }
}

// The library's own 15-to-16 converter sets the lowest bit of green in every pixel,
// which puts green 12 of 31 (98 of 255 on a 15-bit screen) at 25 of 63 (101) where 24
// (97) is nearest: each channel is matched on its own instead.
void fillNearest565(const uint32_t *shown, uint32_t *pixel)
{
    int nearest5[256];
    int nearest6[256];
    fillNearestLevels(5, nearest5);
    fillNearestLevels(6, nearest6);
    for (int c = 0; c < PIXEL_VALUES_15; ++c) {
        const uint32_t rgb = shown[c];
        pixel[c] = static_cast<uint32_t>((nearest5[(rgb >> 16) & 0xFF] << _rgb_r_shift_16) |
                                         (nearest6[(rgb >> 8) & 0xFF] << _rgb_g_shift_16) |
                                         (nearest5[rgb & 0xFF] << _rgb_b_shift_16));
    }
}

} // namespace

void fillPixelTable(PixelTable &table, int depth)
{
    table.depth = depth;
    if (depth == 15) {
        for (int c = 0; c < PIXEL_VALUES_15; ++c)
            table.pixel[c] = static_cast<uint32_t>(c);
        return;
    }
    if (depth == 32) {
        fillShownColours(table.pixel);
        return;
    }
    static uint32_t shown[PIXEL_VALUES_15];
    fillShownColours(shown);
    fillNearest565(shown, table.pixel);
}

void scalePictureRows(const BITMAP *picture, int firstRow, int rowCount, BITMAP *dest, int scale,
                      const PixelTable &table)
{
    if (table.depth == 32)
        scaleRowsAt<uint32_t>(picture, firstRow, rowCount, dest, scale, table.pixel);
    else
        scaleRowsAt<uint16_t>(picture, firstRow, rowCount, dest, scale, table.pixel);
}

bool createScreenPicture()
{
    screenPicture = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (screenPicture == nullptr)
        return false;
    clear_bitmap(screenPicture);
    // Without it every band is sent every time.
    shownPicture = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    shownValid = false;
    return true;
}

void destroyScreenPicture()
{
    destroy_bitmap(screenPicture);
    screenPicture = nullptr;
    if (shownPicture != nullptr)
        destroy_bitmap(shownPicture);
    shownPicture = nullptr;
    shownValid = false;
    if (band != nullptr)
        destroy_bitmap(band);
    band = nullptr;
}

void preparePresent(int scale, int depth, const ScreenRect &area)
{
    presentArea = area;
    if (pixelTable.depth != depth)
        fillPixelTable(pixelTable, depth);
    if (band != nullptr)
        destroy_bitmap(band);
    band = nullptr;
    // A new screen starts black: all of the picture goes to it.
    shownValid = false;
    presentScale = scale;
    if (scale != 1 || depth != 15)
        band = create_bitmap_ex(depth, SCREEN_WIDTH_PX * scale, BAND_ROWS * scale);
    // Without memory for the band the screen still gets the picture, at 1x.
    if (band == nullptr)
        presentScale = 1;
}

namespace {

bool bandUnchanged(int firstRow)
{
    const size_t rowBytes = sizeof(uint16_t) * SCREEN_WIDTH_PX;
    for (int y = firstRow; y < firstRow + BAND_ROWS; ++y)
        if (memcmp(screenPicture->line[y], shownPicture->line[y], rowBytes) != 0)
            return false;
    return true;
}

// `onlyChanges`: the bands that differ from the last picture shown, when it is known.
void presentBands(BITMAP *target, bool onlyChanges)
{
    const int w = SCREEN_WIDTH_PX * presentScale;
    const int h = SCREEN_HEIGHT_PX * presentScale;
    const ScreenRect shown = centredOn(presentArea, w, h);
    const int left = shown.x;
    const int top = shown.y;
    if (band == nullptr) {
        blit(screenPicture, target, 0, 0, left, top, w, h);
        return;
    }
    const int bandHeight = BAND_ROWS * presentScale;
    const bool skip = onlyChanges && shownValid && shownPicture != nullptr;
    for (int row = 0; row < SCREEN_HEIGHT_PX; row += BAND_ROWS) {
        if (skip && bandUnchanged(row))
            continue;
        scalePictureRows(screenPicture, row, BAND_ROWS, band, presentScale, pixelTable);
        blit(band, target, 0, 0, left, top + row * presentScale, w, bandHeight);
    }
    if (onlyChanges && shownPicture != nullptr) {
        blit(screenPicture, shownPicture, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
        shownValid = true;
    }
}

} // namespace

void presentTo(BITMAP *target)
{
    presentBands(target, false);
}

void presentChangesTo(BITMAP *target)
{
    presentBands(target, true);
}

void presentPicture()
{
    // Allegro's X lock, held over all the bands, keeps its background thread from
    // flushing half a picture to the display; the whole picture is then sent at once.
    acquire_screen();
    presentChangesTo(screen);
    release_screen();
    sendScreenToDisplay();
}

void showFrameOnScreen(BITMAP *frame)
{
    blit(frame, screenPicture, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    waitRetrace();
    presentPicture();
}
