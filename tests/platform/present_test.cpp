// The present step: whole-number enlargement into the screen's format, centred on
// black, with the colours a 15-bit screen shows; and the choice of scale.
#include "platform/present.h"
#include "platform/screen_scale.h"
#include "play/dimensions.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// 15-bit pixels as the game lays them out: red at the top, blue at the bottom.
constexpr int pixel15(int r5, int g5, int b5)
{
    return (r5 << 10) | (g5 << 5) | b5;
}

// The screen's 32-bit pixels are X's: red, green and blue bytes from the top.
// What X shows for each 5-bit level on a 15-bit screen with this library (measured on a
// 24-bit Xvfb): red and blue repeat their top bits, green is widened in two parts.
constexpr int SHOWN_RED_BLUE[32] = {0,   8,   16,  24,  33,  41,  49,  57,  66,  74,  82,
                                    90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                    181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
constexpr int SHOWN_GREEN[32] = {0,   8,   16,  24,  32,  40,  48,  57,  66,  74,  82,
                                 90,  98,  106, 114, 123, 132, 140, 148, 156, 164, 172,
                                 180, 189, 198, 206, 214, 222, 230, 238, 246, 255};

struct Picture15 : testing::Test {
    void SetUp() override
    {
        useAllegroWithoutScreen();
        createScreenPicture();
        // A different colour in every pixel of a row and every row.
        for (int y = 0; y < SCREEN_HEIGHT_PX; ++y)
            for (int x = 0; x < SCREEN_WIDTH_PX; ++x)
                putpixel(screenPicture, x, y, (y * 131 + x * 7) & 0x7FFF);
    }
    void TearDown() override { destroyScreenPicture(); }
};

TEST(PixelTable, ThirtyTwoBitColoursAreThoseAFifteenBitScreenShows)
{
    useAllegroWithoutScreen();
    auto table = std::make_unique<PixelTable>();
    fillPixelTable(*table, 32);
    for (int v = 0; v < 32; ++v) {
        const uint32_t red = table->pixel[pixel15(v, 0, 0)];
        const uint32_t green = table->pixel[pixel15(0, v, 0)];
        const uint32_t blue = table->pixel[pixel15(0, 0, v)];
        EXPECT_EQ(red, static_cast<uint32_t>(SHOWN_RED_BLUE[v]) << 16) << v;
        EXPECT_EQ(green, static_cast<uint32_t>(SHOWN_GREEN[v]) << 8) << v;
        EXPECT_EQ(blue, static_cast<uint32_t>(SHOWN_RED_BLUE[v])) << v;
    }
    // The title's blue, 5-bit (8, 12, 28), as the 1x screen showed it.
    EXPECT_EQ(table->pixel[pixel15(8, 12, 28)], (66u << 16) | (98u << 8) | 231u);
    fillPixelTable(*table, 15);
    EXPECT_EQ(table->pixel[0x1234], 0x1234u) << "a 15-bit screen takes the pixels as they are";
}

// What a 16-bit screen shows for a 5- or 6-bit level: its bits repeated into 8.
int shown565Level(int level, int bits)
{
    return (level << (8 - bits)) | (level >> (2 * bits - 8));
}

int level565(int pixel, int shift, int bits)
{
    return (pixel >> shift) & ((1 << bits) - 1);
}

// Whether `level` of `bits` bits shows at least as near to the 8-bit `value` as the
// levels beside it (shown levels rise with the level, so then it is the nearest).
bool nearestLevel(int level, int bits, int value)
{
    const int distance = abs(shown565Level(level, bits) - value);
    const bool lowerNearer = level > 0 && abs(shown565Level(level - 1, bits) - value) < distance;
    const bool higherNearer = level < (1 << bits) - 1 && abs(shown565Level(level + 1, bits) - value) < distance;
    return !lowerNearer && !higherNearer;
}

TEST(PixelTable, SixteenBitColoursAreTheNearestToThoseAFifteenBitScreenShows)
{
    useAllegroWithoutScreen();
    auto shown = std::make_unique<PixelTable>();
    auto table = std::make_unique<PixelTable>();
    fillPixelTable(*shown, 32);
    fillPixelTable(*table, 16);
    int wrong = 0;
    for (int c = 0; c < 1 << 15; ++c) {
        const int p = static_cast<int>(table->pixel[c]);
        const uint32_t rgb = shown->pixel[c];
        const bool nearest = nearestLevel(level565(p, _rgb_r_shift_16, 5), 5, (rgb >> 16) & 0xFF) &&
                             nearestLevel(level565(p, _rgb_g_shift_16, 6), 6, (rgb >> 8) & 0xFF) &&
                             nearestLevel(level565(p, _rgb_b_shift_16, 5), 5, rgb & 0xFF);
        if (!nearest && wrong++ < 5)
            ADD_FAILURE() << std::hex << "colour " << c << ": 5-6-5 pixel " << p << " for " << rgb;
    }
    EXPECT_EQ(wrong, 0);
    // The title's blue (66, 98, 231): green 24 of 63 shows as 97, where the library's
    // own conversion gave 25 (101).
    const int title = static_cast<int>(table->pixel[pixel15(8, 12, 28)]);
    EXPECT_EQ(level565(title, _rgb_r_shift_16, 5), 8);
    EXPECT_EQ(level565(title, _rgb_g_shift_16, 6), 24);
    EXPECT_EQ(level565(title, _rgb_b_shift_16, 5), 28);
}

TEST_F(Picture15, EveryPixelBecomesABlockOfItsColourAtEachScale)
{
    auto table = std::make_unique<PixelTable>();
    for (int depth : {32, 16}) {
        fillPixelTable(*table, depth);
        for (int k = 1; k <= 4; ++k) {
            BITMAP *dest = create_bitmap_ex(depth, SCREEN_WIDTH_PX * k, SCREEN_HEIGHT_PX * k);
            scalePictureRows(screenPicture, 0, SCREEN_HEIGHT_PX, dest, k, *table);
            int wrong = 0;
            for (int y = 0; y < dest->h; ++y)
                for (int x = 0; x < dest->w; ++x)
                    wrong += static_cast<uint32_t>(getpixel(dest, x, y)) !=
                             table->pixel[getpixel(screenPicture, x / k, y / k)];
            EXPECT_EQ(wrong, 0) << "depth " << depth << " scale " << k;
            destroy_bitmap(dest);
        }
    }
}

TEST_F(Picture15, ABandOfRowsStartsAtTheTopOfItsBitmap)
{
    auto table = std::make_unique<PixelTable>();
    fillPixelTable(*table, 32);
    BITMAP *band = create_bitmap_ex(32, SCREEN_WIDTH_PX * 3, 3 * 3);
    scalePictureRows(screenPicture, 100, 3, band, 3, *table);
    for (int y = 0; y < band->h; ++y)
        for (int x = 0; x < band->w; ++x)
            ASSERT_EQ(static_cast<uint32_t>(getpixel(band, x, y)),
                      table->pixel[getpixel(screenPicture, x / 3, 100 + y / 3)])
                << x << "," << y;
    destroy_bitmap(band);
}

TEST_F(Picture15, ThePictureIsCentredOnItsAreaAndTheRestLeftBlack)
{
    auto table = std::make_unique<PixelTable>();
    fillPixelTable(*table, 32);
    struct Case {
        int w, h, scale, depth;
        ScreenRect area;
    } cases[] = {
        {1920, 1080, 4, 32, {0, 0, 1920, 1080}},
        {1366, 768, 3, 32, {0, 0, 1366, 768}},
        {321, 241, 1, 32, {0, 0, 321, 241}},
        {1920, 1080, 1, 15, {0, 0, 1920, 1080}},
        {3840, 1080, 4, 32, {1920, 0, 1920, 1080}},   // the right of two monitors side by side
        {1920, 2160, 4, 32, {0, 1080, 1920, 1080}},   // the lower of two stacked
        {2560, 1440, 1, 15, {0, 0, 320, 240}},        // a monitor of the picture's own size
    };
    for (const Case &c : cases) {
        BITMAP *target = create_bitmap_ex(c.depth, c.w, c.h);
        clear_bitmap(target);
        preparePresent(c.scale, c.depth, c.area);
        presentTo(target);
        const int left = c.area.x + (c.area.w - SCREEN_WIDTH_PX * c.scale) / 2;
        const int top = c.area.y + (c.area.h - SCREEN_HEIGHT_PX * c.scale) / 2;
        if (c.depth == 32)
            fillPixelTable(*table, 32);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int px = (x - left) / c.scale, py = (y - top) / c.scale;
                const bool inside = x >= left && y >= top && px < SCREEN_WIDTH_PX && py < SCREEN_HEIGHT_PX;
                const int picture = inside ? getpixel(screenPicture, px, py) : 0;
                const uint32_t expected = !inside ? 0u : c.depth == 32 ? table->pixel[picture]
                                                                       : static_cast<uint32_t>(picture);
                wrong += static_cast<uint32_t>(getpixel(target, x, y)) != expected;
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " at " << c.scale << " on +" << c.area.x << "+" << c.area.y;
        destroy_bitmap(target);
    }
}

TEST_F(Picture15, OnlyTheBandsThatChangedAreSentAgainUntilTheScreenIsNew)
{
    constexpr int SCALE = 2;
    constexpr int SCRIBBLE = 0x123456;
    BITMAP *target = create_bitmap_ex(32, SCREEN_WIDTH_PX * SCALE, SCREEN_HEIGHT_PX * SCALE);
    BITMAP *expected = create_bitmap_ex(32, SCREEN_WIDTH_PX * SCALE, SCREEN_HEIGHT_PX * SCALE);
    preparePresent(SCALE, 32, {0, 0, SCREEN_WIDTH_PX * SCALE, SCREEN_HEIGHT_PX * SCALE});
    presentChangesTo(target);
    // What the target holds from here on is not the picture, except where it is sent again.
    clear_to_color(target, SCRIBBLE);
    putpixel(screenPicture, 10, 100, 0x7FFF);   // in the band of rows 96 to 103
    presentChangesTo(target);
    presentTo(expected);
    int sentAgain = 0, wrong = 0;
    for (int y = 0; y < target->h; ++y) {
        const bool changedBand = y / SCALE >= 96 && y / SCALE < 104;
        for (int x = 0; x < target->w; ++x) {
            const int got = getpixel(target, x, y);
            sentAgain += got != SCRIBBLE;
            wrong += changedBand ? got != getpixel(expected, x, y) : got != SCRIBBLE;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sentAgain, SCREEN_WIDTH_PX * SCALE * 8 * SCALE) << "one band of 8 rows";

    // Nothing changed: nothing is sent. A new screen gets all of it.
    clear_to_color(target, SCRIBBLE);
    presentChangesTo(target);
    EXPECT_EQ(getpixel(target, 0, 200), SCRIBBLE);
    preparePresent(SCALE, 32, {0, 0, SCREEN_WIDTH_PX * SCALE, SCREEN_HEIGHT_PX * SCALE});
    presentChangesTo(target);
    wrong = 0;
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x)
            wrong += getpixel(target, x, y) != getpixel(expected, x, y);
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(expected);
    destroy_bitmap(target);
}

TEST(ScreenScale, LargestWholeScaleThatFits)
{
    struct Case {
        int w, h, wanted, full, window;
    } cases[] = {
        {1920, 1080, SCALE_AUTO, 4, 4},  // window 1280x960 within 90 % (1728x972)
        {1366, 768, SCALE_AUTO, 3, 2},
        {2560, 1440, SCALE_AUTO, 6, 5},
        {3840, 1080, SCALE_AUTO, 4, 4},  // two 1080p monitors side by side: one desktop
        {1920, 2160, SCALE_AUTO, 6, 5},  // two stacked
        {320, 240, SCALE_AUTO, 1, 1},
        {319, 240, SCALE_AUTO, 0, 1},
        {0, 0, SCALE_AUTO, 0, 1},        // desktop size unknown
        {1920, 1080, 1, 1, 1},
        {1920, 1080, 2, 2, 2},
        {1920, 1080, 9, 4, 4},           // lowered to what fits
        {1366, 768, 3, 3, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(largestScale(c.w, c.h, c.wanted), c.full) << c.w << "x" << c.h << " wanted " << c.wanted;
        EXPECT_EQ(windowScale(c.w, c.h, c.wanted), c.window) << c.w << "x" << c.h << " wanted " << c.wanted;
    }
}

} // namespace
