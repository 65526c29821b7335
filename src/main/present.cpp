#include "main/present.h"

#include "main/retrace.h"
#include "play/game_run.h"

#include <allegro/internal/aintern.h>
#include <cstring>

BITMAP *screenPicture = nullptr;

namespace {

constexpr int PIXEL_VALUES_15 = 1 << 15;
constexpr int PIXEL_MASK_15 = PIXEL_VALUES_15 - 1;
// The table is filled by converting every 15-bit value laid out as one image.
constexpr int ALL_COLOURS_WIDTH_PX = 256;
constexpr int ALL_COLOURS_HEIGHT_PX = PIXEL_VALUES_15 / ALL_COLOURS_WIDTH_PX;

PixelTable pixelTable;
// The picture enlarged to the screen's depth and scale; null when the screen is
// 15-bit at 1x and takes the picture as it is.
BITMAP *scaled = nullptr;
int presentScale = 1;

template <typename Pixel>
void scaleRows(const BITMAP *picture, BITMAP *dest, int scale, const uint32_t *table)
{
    const size_t rowBytes = sizeof(Pixel) * static_cast<size_t>(picture->w * scale);
    for (int y = 0; y < picture->h; ++y) {
        const uint16_t *in = reinterpret_cast<const uint16_t *>(picture->line[y]);
        Pixel *out = reinterpret_cast<Pixel *>(dest->line[y * scale]);
        for (int x = 0; x < picture->w; ++x) {
            const Pixel p = static_cast<Pixel>(table[in[x] & PIXEL_MASK_15]);
            for (int i = 0; i < scale; ++i)
                *out++ = p;
        }
        // The other rows of the block are copies of its first.
        for (int r = 1; r < scale; ++r)
            memcpy(dest->line[y * scale + r], dest->line[y * scale], rowBytes);
    }
}

} // namespace

void fillPixelTable(PixelTable &table, int depth)
{
    table.depth = depth;
    COLORCONV_BLITTER_FUNC *convert = depth == 15 ? nullptr : _get_colorconv_blitter(15, depth);
    if (convert == nullptr) {
        for (int c = 0; c < PIXEL_VALUES_15; ++c)
            table.pixel[c] = static_cast<uint32_t>(
                depth == 15 ? c : makecol_depth(depth, getr15(c), getg15(c), getb15(c)));
        return;
    }
    // The converter the X driver uses for a 15-bit screen, so each colour comes out
    // exactly as it did there.
    static uint16_t allColours[PIXEL_VALUES_15];
    static uint32_t converted[PIXEL_VALUES_15];
    for (int c = 0; c < PIXEL_VALUES_15; ++c)
        allColours[c] = static_cast<uint16_t>(c);
    const int bytesPerPixel = depth == 32 ? 4 : 2;
    GRAPHICS_RECT from = {ALL_COLOURS_WIDTH_PX, ALL_COLOURS_HEIGHT_PX, ALL_COLOURS_WIDTH_PX * 2, allColours};
    GRAPHICS_RECT to = {ALL_COLOURS_WIDTH_PX, ALL_COLOURS_HEIGHT_PX, ALL_COLOURS_WIDTH_PX * bytesPerPixel,
                        converted};
    convert(&from, &to);
    _release_colorconv_blitter(convert);
    const uint16_t *narrow = reinterpret_cast<const uint16_t *>(converted);
    for (int c = 0; c < PIXEL_VALUES_15; ++c)
        table.pixel[c] = depth == 32 ? converted[c] : narrow[c];
}

void scalePicture(const BITMAP *picture, BITMAP *dest, int scale, const PixelTable &table)
{
    if (table.depth == 32)
        scaleRows<uint32_t>(picture, dest, scale, table.pixel);
    else
        scaleRows<uint16_t>(picture, dest, scale, table.pixel);
}

void createScreenPicture()
{
    screenPicture = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    clear_bitmap(screenPicture);
}

void destroyScreenPicture()
{
    destroy_bitmap(screenPicture);
    screenPicture = nullptr;
    if (scaled != nullptr)
        destroy_bitmap(scaled);
    scaled = nullptr;
}

void usePresentScale(int scale)
{
    const int depth = bitmap_color_depth(screen);
    if (pixelTable.depth != depth)
        fillPixelTable(pixelTable, depth);
    if (scaled != nullptr)
        destroy_bitmap(scaled);
    scaled = nullptr;
    presentScale = scale;
    if (scale != 1 || depth != 15)
        scaled = create_bitmap_ex(depth, SCREEN_WIDTH_PX * scale, SCREEN_HEIGHT_PX * scale);
    // Without memory for the enlarged picture the screen still gets it at 1x.
    if (scaled == nullptr)
        presentScale = 1;
}

void presentPicture()
{
    const int w = SCREEN_WIDTH_PX * presentScale;
    const int h = SCREEN_HEIGHT_PX * presentScale;
    const int left = (SCREEN_W - w) / 2;
    const int top = (SCREEN_H - h) / 2;
    if (scaled == nullptr) {
        blit(screenPicture, screen, 0, 0, left, top, w, h);
        return;
    }
    scalePicture(screenPicture, scaled, presentScale, pixelTable);
    blit(scaled, screen, 0, 0, left, top, w, h);
}

void showAfterRetrace()
{
    waitRetrace();
    presentPicture();
}

void showFrameOnScreen(BITMAP *frame)
{
    blit(frame, screenPicture, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    showAfterRetrace();
}
