// The built krv.dat: every slot holds what the game reads from it, and its pictures
// arrive in 15-bit colour exactly as the content pipeline painted them.
#include "data/slots.h"
#include "play/dimensions.h"
#include "support/allegro_env.h"
#include "support/built_files.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

DATAFILE *gameDataForTest()
{
    static DATAFILE *data = loadBuiltGameData();
    return data;
}

BITMAP *slotBitmap(int slot)
{
    return static_cast<BITMAP *>(gameDataForTest()[slot].dat);
}

// The picture as the pipeline wrote it before dat packed it, converted the same way.
BITMAP *sourcePicture(const char *name)
{
    set_color_conversion(COLORCONV_TOTAL);
    return load_bitmap(builtFile(std::string("gen/content/") + name).c_str(), nullptr);
}

int pixel(BITMAP *bmp, int x, int y)
{
    return reinterpret_cast<uint16_t *>(bmp->line[y])[x];
}

// The title screen's blue, 5-bit (8, 12, 28); made at run time because the order of
// the fields in a 15-bit pixel is the driver's.
int titleBackdrop()
{
    return makecol15(64, 96, 224);
}

class DatafileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(builtFile("krv.dat")))
            GTEST_SKIP() << "no " << builtFile("krv.dat") << " (built with KRV_BUILD_DATA)";
        ASSERT_NE(gameDataForTest(), nullptr) << builtFile("krv.dat") << " did not load";
    }
};

TEST_F(DatafileTest, EverySlotHoldsTheTypeTheGameReads)
{
    struct Expect { int slot; int type; };
    const Expect table[] = {
        {SLOT_SPLASH, DAT_BITMAP},       {SLOT_LEVEL_SHEET, DAT_BITMAP}, {SLOT_LEVEL, DAT_DATA},
        {SLOT_LEVEL_MUSIC, DAT_MIDI},    {SLOT_LEVEL_PALETTE, DAT_PALETTE},
        {SLOT_LEVEL_SPRITES, DAT_DATA},  {SLOT_CHARACTER_SHEET, DAT_BITMAP},
        {SLOT_OBJANIMS, DAT_DATA},       {SLOT_STATUS_FONT, DAT_FONT},   {SLOT_JINGLE, DAT_SAMPLE},
        {SLOT_TITLE, DAT_BITMAP},        {SLOT_TITLE_MUSIC, DAT_MIDI},   {SLOT_PROMPT_FONT, DAT_FONT},
    };
    DATAFILE *data = gameDataForTest();
    for (int slot = 0; slot < DATA_SLOT_COUNT; ++slot)
        ASSERT_NE(data[slot].type, DAT_END) << "krv.dat ends before slot " << slot;
    for (const Expect &e : table) {
        EXPECT_EQ(data[e.slot].type, e.type) << "slot " << e.slot;
        EXPECT_NE(data[e.slot].dat, nullptr) << "slot " << e.slot;
    }
}

TEST_F(DatafileTest, RecordsSitInTheirSlots)
{
    struct Expect { int slot; const char *tag; };
    const Expect table[] = {{SLOT_LEVEL, "LEVEL     "}, {SLOT_LEVEL_SPRITES, "LVLSPRITES"},
                            {SLOT_OBJANIMS, "OBJANIMS  "}};
    for (const Expect &e : table) {
        const DATAFILE &d = gameDataForTest()[e.slot];
        ASSERT_GE(d.size, 17) << "slot " << e.slot;
        const char *bytes = static_cast<const char *>(d.dat);
        EXPECT_EQ(std::string(bytes, 4), "KRV-") << "slot " << e.slot;
        EXPECT_EQ(std::string(bytes + 7, 10), e.tag) << "slot " << e.slot;
    }
}

TEST_F(DatafileTest, PicturesAreFifteenBitAndLargeEnough)
{
    struct Expect { int slot; int minW; int minH; };
    // The title must hold its strip, centre piece and corner piece; the sheet its backdrop.
    const Expect table[] = {{SLOT_SPLASH, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX},
                            {SLOT_LEVEL_SHEET, SCREEN_WIDTH_PX, BACKGROUND_TOP_PX + SCREEN_HEIGHT_PX},
                            {SLOT_CHARACTER_SHEET, 1, 1}, {SLOT_TITLE, 320, 156 + 13}};
    for (const Expect &e : table) {
        BITMAP *bmp = slotBitmap(e.slot);
        EXPECT_EQ(bitmap_color_depth(bmp), 15) << "slot " << e.slot;
        EXPECT_GE(bmp->w, e.minW) << "slot " << e.slot;
        EXPECT_GE(bmp->h, e.minH) << "slot " << e.slot;
    }
}

// Collision reads sheet pixels raw: a pixel is empty exactly when it is MASK_COLOR_15.
// So every pixel must arrive as the pipeline wrote it, mask and near-mask alike.
TEST_F(DatafileTest, PicturesArriveWithoutColourDrift)
{
    struct Source { int slot; const char *file; bool hasEmptySpace; };
    const Source table[] = {{SLOT_SPLASH, "splash.bmp", false}, {SLOT_LEVEL_SHEET, "level_sheet.bmp", true},
                            {SLOT_CHARACTER_SHEET, "character_sheet.bmp", true},
                            {SLOT_TITLE, "title.bmp", false}};
    for (const Source &s : table) {
        BITMAP *loaded = slotBitmap(s.slot);
        BITMAP *source = sourcePicture(s.file);
        ASSERT_NE(source, nullptr) << s.file;
        ASSERT_EQ(bitmap_color_depth(source), 15) << s.file;
        ASSERT_EQ(loaded->w, source->w) << s.file;
        ASSERT_EQ(loaded->h, source->h) << s.file;
        long masked = 0;
        long differing = 0;
        for (int y = 0; y < source->h; ++y)
            for (int x = 0; x < source->w; ++x) {
                masked += pixel(loaded, x, y) == MASK_COLOR_15;
                differing += pixel(loaded, x, y) != pixel(source, x, y);
            }
        EXPECT_EQ(differing, 0) << s.file;
        if (s.hasEmptySpace)
            EXPECT_GT(masked, 0) << s.file << " marks no empty space";
        else
            EXPECT_EQ(masked, 0) << s.file << " would show mask pink";
        destroy_bitmap(source);
    }
}

// Which pixels of an XPM drawing are empty: those of the colour #FF00FF or None.
std::vector<std::vector<bool>> xpmEmptyPixels(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> strings;
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (open != std::string::npos && close > open)
            strings.push_back(line.substr(open + 1, close - open - 1));
    }
    if (strings.empty())
        return {};
    int w = 0, h = 0, colours = 0, perPixel = 0;
    std::istringstream(strings[0]) >> w >> h >> colours >> perPixel;
    std::map<std::string, bool> empty;
    for (int i = 1; i <= colours; ++i) {
        std::string value = strings[i].substr(strings[i].rfind(' ') + 1);
        std::transform(value.begin(), value.end(), value.begin(), ::toupper);
        empty[strings[i].substr(0, perPixel)] = value == "#FF00FF" || value == "NONE";
    }
    std::vector<std::vector<bool>> rows;
    for (int y = 0; y < h; ++y) {
        std::vector<bool> row;
        for (int x = 0; x < w; ++x)
            row.push_back(empty.at(strings[1 + colours + y].substr(x * perPixel, perPixel)));
        rows.push_back(row);
    }
    return rows;
}

// The character sheet is drawn by hand: its empty pixels, and only those, arrive as mask.
TEST_F(DatafileTest, CharacterSheetIsEmptyExactlyWhereItsDrawingIs)
{
    const std::string test = __FILE__;  // tests/content/<this file>
    const std::string path = test.substr(0, test.rfind("/tests/")) + "/assets/character/sheet.xpm";
    const std::vector<std::vector<bool>> empty = xpmEmptyPixels(path);
    ASSERT_FALSE(empty.empty()) << "cannot read " << path;
    BITMAP *sheet = slotBitmap(SLOT_CHARACTER_SHEET);
    ASSERT_EQ(sheet->h, static_cast<int>(empty.size()));
    ASSERT_EQ(sheet->w, static_cast<int>(empty[0].size()));
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x)
            ASSERT_EQ(pixel(sheet, x, y) == MASK_COLOR_15, empty[y][x]) << "sheet pixel " << x << "," << y;
}

TEST_F(DatafileTest, LevelBackdropIsOpaque)
{
    BITMAP *sheet = slotBitmap(SLOT_LEVEL_SHEET);
    for (int y = BACKGROUND_TOP_PX; y < BACKGROUND_TOP_PX + SCREEN_HEIGHT_PX; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x)
            ASSERT_NE(pixel(sheet, x, y), MASK_COLOR_15) << "backdrop pixel " << x << "," << y - BACKGROUND_TOP_PX;
}

// The title screen blits the centre and corner pieces onto its blue: their edges
// must be that blue, or each piece shows as a box.
TEST_F(DatafileTest, TitlePiecesBlendIntoTheTitleBackdrop)
{
    struct Area { const char *name; int x, y, w, h; };
    const Area areas[] = {{"centre piece", 0, 40, 232, 116}, {"corner piece", 0, 156, 77, 13}};
    BITMAP *title = slotBitmap(SLOT_TITLE);
    const Area &centre = areas[0];
    for (int x = centre.x; x < centre.x + centre.w; ++x) {
        EXPECT_EQ(pixel(title, x, centre.y), titleBackdrop()) << "top edge at " << x;
        EXPECT_EQ(pixel(title, x, centre.y + centre.h - 1), titleBackdrop()) << "bottom edge at " << x;
    }
    for (int y = centre.y; y < centre.y + centre.h; ++y) {
        EXPECT_EQ(pixel(title, centre.x, y), titleBackdrop()) << "left edge at " << y;
        EXPECT_EQ(pixel(title, centre.x + centre.w - 1, y), titleBackdrop()) << "right edge at " << y;
    }
    // The corner piece is a framed plate: it only has to differ from the backdrop inside.
    const Area &corner = areas[1];
    long painted = 0;
    for (int y = corner.y; y < corner.y + corner.h; ++y)
        for (int x = corner.x; x < corner.x + corner.w; ++x)
            painted += pixel(title, x, y) != titleBackdrop();
    EXPECT_GT(painted, corner.w) << "the corner piece is empty";
}

int colourDistance(int a, int b)
{
    return std::abs(getr15(a) - getr15(b)) + std::abs(getg15(a) - getg15(b)) + std::abs(getb15(a) - getb15(b));
}

// The strip scrolls as two copies side by side: the step from its last column to its
// first must look like any step between neighbouring columns inside it.
TEST_F(DatafileTest, TitleStripTilesWithoutASeam)
{
    BITMAP *title = slotBitmap(SLOT_TITLE);
    const int STRIP_W = 320;
    const int STRIP_H = 40;
    auto step = [&](int left, int right) {
        int total = 0;
        for (int y = 0; y < STRIP_H; ++y)
            total += colourDistance(pixel(title, left, y), pixel(title, right, y));
        return total;
    };
    std::vector<int> inside;
    for (int x = 0; x + 1 < STRIP_W; ++x)
        inside.push_back(step(x, x + 1));
    std::sort(inside.begin(), inside.end());
    const int typical = inside[inside.size() * 9 / 10];
    EXPECT_LE(step(STRIP_W - 1, 0), typical) << "seam between column 319 and column 0";
}

TEST_F(DatafileTest, FontsAreOneColourAndFitTheirPlaces)
{
    FONT *status = static_cast<FONT *>(gameDataForTest()[SLOT_STATUS_FONT].dat);
    FONT *prompt = static_cast<FONT *>(gameDataForTest()[SLOT_PROMPT_FONT].dat);
    // The status line is drawn in a raw colour value and the prompt in white: one-colour fonts.
    EXPECT_TRUE(is_mono_font(status));
    EXPECT_TRUE(is_mono_font(prompt));
    EXPECT_LE(text_height(status), 20) << "status strip is 20 rows";
    EXPECT_GT(text_height(prompt), text_height(status));
    EXPECT_LE(text_length(prompt, "Press ENTER"), 320);
    EXPECT_LE(text_length(status, "Y   Frame 1234567   3776 4064 300"), 320);
    for (int c = 33; c < 127; ++c) {
        char s[2] = {static_cast<char>(c), 0};
        EXPECT_GT(text_length(status, s), 0) << "status font lacks '" << s << "'";
        EXPECT_GT(text_length(prompt, s), 0) << "prompt font lacks '" << s << "'";
    }
}

} // namespace
