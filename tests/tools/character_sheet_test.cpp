// Checks the player's sheet and animation text together: every frame is on the
// sheet and shows the figure, the feet line up, and each animation loops or holds
// as the game expects.
#include "support/allegro_env.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Red 31, green 0, blue 31 packed five bits each: 31 << 10 | 31 is 0x7C1F. That is what the
// sheet's empty colour 255,0,255 becomes at 15 bits.
constexpr int PIXEL_MASK_15 = 0x7C1F;
constexpr int RUN_FRAMES_MIN = 6;
constexpr int RUN_HOVER_MAX_PX = 3;   // how far a foot may leave the ground mid-stride
// A number stands in for the word so that Section::repeat can stay an int; krvrec stores the same
// 255.
constexpr int REPEAT_ENDLESS = 255;

// Cuts three parts off the end of this file's path: /src/tests/tools/x.cpp becomes
// /src/tests/tools, then /src/tests, then /src. This needs a path with a folder ahead of tests,
// and a file that stays two folders deep.
std::string sourceDir()
{
    const std::string test = __FILE__;  // tests/tools/<this file>
    const std::string tools = test.substr(0, test.rfind('/'));
    const std::string tests = tools.substr(0, tools.rfind('/'));
    return tests.substr(0, tests.rfind('/'));
}

std::string sheetPath() { return sourceDir() + "/assets/character/sheet.xpm"; }
std::string recordTextPath() { return sourceDir() + "/assets/player.txt"; }

struct Rgb {
    int r, g, b;
};

struct Sheet {
    int w = 0, h = 0;
    std::vector<Rgb> pixels;  // row by row
    // On a sheet 100 wide, (3, 2) is pixel 203. The index is not checked, so x and y must lie on
    // the sheet.
    const Rgb &at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
    // Only the exact colour 255,0,255 counts as empty; 255,0,254 would already belong to the
    // figure.
    bool empty(int x, int y) const
    {
        const Rgb &c = at(x, y);
        return c.r == 255 && c.g == 0 && c.b == 255;
    }
};

// The sheet is a one-character-per-pixel XPM written with #RRGGBB colours.
Sheet loadXpm(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> strings;
    std::string line;
    while (std::getline(in, line)) {
        // Only the text between a line's first and last quote is kept, which passes over the C
        // declaration and braces around the strings. Their order carries the meaning: one header,
        // then the colours, then the rows.
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (open != std::string::npos && close > open)
            strings.push_back(line.substr(open + 1, close - open - 1));
    }
    Sheet sheet;
    // An unreadable file ends up here as a sheet of width 0, which AllThreeAnimationsArePresent
    // reports.
    if (strings.empty())
        return sheet;
    int colours = 0, charsPerPixel = 0;
    std::istringstream(strings[0]) >> sheet.w >> sheet.h >> colours >> charsPerPixel;
    EXPECT_EQ(charsPerPixel, 1);
    std::map<char, Rgb> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string &def = strings.at(static_cast<size_t>(i));
        const size_t hash = def.find(" c #");
        EXPECT_NE(hash, std::string::npos) << def;
        // For "X c #F8A020" the match starts at the space after X, so 4 more characters skip " c
        // #" and the six digits give 248, 160, 32. The key is the definition's first character,
        // which may itself be a space.
        const unsigned long rgb = std::stoul(def.substr(hash + 4, 6), nullptr, 16);
        palette[def[0]] = Rgb{int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
    }
    EXPECT_EQ(strings.size(), static_cast<size_t>(1 + colours + sheet.h));
    for (int y = 0; y < sheet.h; ++y) {
        const std::string &row = strings.at(static_cast<size_t>(1 + colours + y));
        EXPECT_EQ(row.size(), static_cast<size_t>(sheet.w)) << "row " << y;
        // Both at() calls throw on a character without a colour or on a short row, so a damaged
        // row cannot shift the pixels of the rows after it.
        for (int x = 0; x < sheet.w; ++x)
            sheet.pixels.push_back(palette.at(row.at(static_cast<size_t>(x))));
    }
    return sheet;
}

// x, y, w, h is the rectangle on the sheet; offX, offY is the anchor, counted from the rectangle's
// top left corner. The order is that of the numbers on a "frame" line.
struct Frame {
    int ticks, x, y, w, h, offX, offY;
};

// loop is a frame number counted from 1, so a loop equal to the frame count names the last frame.
struct Section {
    int loop = 0;
    int repeat = 0;  // REPEAT_ENDLESS for "endless"
    std::vector<Frame> frames;
};

// The three sections of player.txt by kind; krvrec's own tests cover the syntax.
std::map<std::string, Section> loadSections(const std::string &path)
{
    std::ifstream in(path);
    std::map<std::string, Section> sections;
    // Stays valid while further sections are added, because a std::map does not move its elements.
    // It is left set after an "end" line, which this loader passes over.
    Section *open = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "section") {
            std::string kind, loopWord, repeatWord, repeat;
            // In "section STOPPED loop 1 repeat endless" the words "loop" and "repeat" are read
            // only to step over them; krvrec is what checks their spelling.
            words >> kind >> loopWord;
            open = &sections[kind];
            words >> open->loop >> repeatWord >> repeat;
            open->repeat = repeat == "endless" ? REPEAT_ENDLESS : std::stoi(repeat);
        } else if (word == "frame" && open != nullptr) {
            Frame f{};
            words >> f.ticks >> f.x >> f.y >> f.w >> f.h >> f.offX >> f.offY;
            open->frames.push_back(f);
        }
    }
    return sections;
}

struct Extent {
    int left, top, right, bottom;  // of the figure's pixels in frame coordinates, inclusive
};

// Starts from an inside-out extent so that the first figure pixel sets all four sides: a 16x24
// frame begins as 16, 24, -1, -1, and a lone pixel at (5, 7) makes it 5, 7, 5, 7. A frame without
// figure pixels keeps right at -1, which callers can test for.
Extent figureExtent(const Sheet &sheet, const Frame &f)
{
    Extent e{f.w, f.h, -1, -1};
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (!sheet.empty(f.x + x, f.y + y))
                e = Extent{std::min(e.left, x), std::min(e.top, y), std::max(e.right, x), std::max(e.bottom, y)};
    return e;
}

// The sheet and the sections are loaded once for the whole suite and shared through static
// pointers, so tests must only read them. The tests compare the two: frame rectangles come from
// the text, the pixels inside them from the sheet.
class CharacterSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sheet = new Sheet(loadXpm(sheetPath()));
        sections = new std::map<std::string, Section>(loadSections(recordTextPath()));
    }
    static void TearDownTestSuite()
    {
        delete sheet;
        delete sections;
    }
    static const Section &section(const char *kind) { return sections->at(kind); }

    // The row of the ground relative to the anchor, taken from the first standing frame.
    static int groundBelowAnchor()
    {
        const Frame &first = section("STOPPED").frames.at(0);
        // The last row of a frame 40 high is 39; with offY 20 the ground is 19 rows below the
        // anchor. The standing figure therefore has to reach the bottom row of its first frame.
        return first.h - 1 - first.offY;
    }

    static Sheet *sheet;
    static std::map<std::string, Section> *sections;
};

Sheet *CharacterSheet::sheet = nullptr;
std::map<std::string, Section> *CharacterSheet::sections = nullptr;

TEST_F(CharacterSheet, AllThreeAnimationsArePresent)
{
    ASSERT_GT(sheet->w, 0);
    for (const char *kind : {"STOPPED", "JUMPING", "RUNNING"}) {
        // Asserted before section() is used, which throws for a kind that is absent.
        ASSERT_EQ(sections->count(kind), 1u) << kind;
        EXPECT_FALSE(section(kind).frames.empty()) << kind;
    }
    // The loader keeps whatever kind it meets, so a misspelt or additional section shows up in
    // this count.
    EXPECT_EQ(sections->size(), 3u);
}

TEST_F(CharacterSheet, EveryFrameLiesOnTheSheetAndShowsTheWholeFigure)
{
    for (const auto &[kind, s] : *sections) {
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const Frame &f = s.frames[i];
            SCOPED_TRACE(kind + " frame " + std::to_string(i + 1));
            // These bounds must stop the test before figureExtent runs, because Sheet::at does not
            // check its index.
            ASSERT_GT(f.w, 0);
            ASSERT_GT(f.h, 0);
            ASSERT_GE(f.x, 0);
            ASSERT_GE(f.y, 0);
            ASSERT_LE(f.x + f.w, sheet->w);
            ASSERT_LE(f.y + f.h, sheet->h);
            const Extent e = figureExtent(*sheet, f);
            ASSERT_GE(e.right, 0) << "the frame shows nothing";
            // Empty side columns: the rectangle neither cuts this figure nor takes in a neighbour's.
            EXPECT_GT(e.left, 0);
            // In a frame 20 wide the figure may span columns 1 to 18. Rows get no such margin,
            // since the feet may stand on the bottom row.
            EXPECT_LT(e.right, f.w - 1);
            // The anchor that the camera centres on lies on the figure.
            EXPECT_TRUE(e.left <= f.offX && f.offX <= e.right && e.top <= f.offY && f.offY <= e.bottom);
        }
    }
}

TEST_F(CharacterSheet, FeetStayOnOneGroundLineAfterOffsets)
{
    const int ground = groundBelowAnchor();
    // Rows from the anchor down to the lowest figure pixel: bottom 39 with offY 20 gives 19. Rows
    // count downwards, so a larger value is a lower foot.
    auto feet = [&](const Frame &f) { return figureExtent(*sheet, f).bottom - f.offY; };

    for (const Frame &f : section("STOPPED").frames)
        EXPECT_EQ(feet(f), ground) << "standing frame at " << f.x << "," << f.y;

    size_t touching = 0;
    for (const Frame &f : section("RUNNING").frames) {
        EXPECT_LE(feet(f), ground) << "running frame at " << f.x << "," << f.y << " sinks";
        // With the ground at 19, rows 16 to 19 pass.
        EXPECT_GE(feet(f), ground - RUN_HOVER_MAX_PX) << "running frame at " << f.x << "," << f.y << " floats";
        touching += feet(f) == ground;
    }
    // Doubling the count avoids a fraction: 3 touching frames of 6 pass, 3 of 7 do not.
    EXPECT_GE(touching * 2, section("RUNNING").frames.size()) << "most of the stride is on the ground";

    const std::vector<Frame> &jump = section("JUMPING").frames;
    for (const Frame &f : jump)
        EXPECT_LE(feet(f), ground) << "jumping frame at " << f.x << "," << f.y << " reaches below the ground";
    EXPECT_EQ(feet(jump.back()), ground) << "the held falling frame lands on its feet";
}

TEST_F(CharacterSheet, StandingAndRunningLoopForEverAndJumpingHoldsItsLastFrame)
{
    const Section &stand = section("STOPPED");
    EXPECT_EQ(stand.repeat, REPEAT_ENDLESS);
    EXPECT_EQ(stand.loop, 1);
    EXPECT_GE(stand.frames.size(), 2u) << "the idle moves";

    const Section &jump = section("JUMPING");
    EXPECT_EQ(jump.repeat, 1) << "one pass";
    // Loops count from 1, so with 5 frames the loop must be 5.
    EXPECT_EQ(jump.loop, static_cast<int>(jump.frames.size())) << "then the last frame is held";

    const Section &run = section("RUNNING");
    EXPECT_EQ(run.repeat, REPEAT_ENDLESS);
    EXPECT_EQ(run.loop, 1);
    EXPECT_GE(run.frames.size(), static_cast<size_t>(RUN_FRAMES_MIN));
}

// Drawn in 15-bit colours (every component a multiple of 8), the figure looks in the
// game exactly as on the sheet, and no figure colour turns into the mask.
TEST_F(CharacterSheet, FigureColoursAreExactIn15Bits)
{
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x) {
            // Empty pixels have to be left out: their 255 is not a multiple of 8.
            if (sheet->empty(x, y))
                continue;
            const Rgb &c = sheet->at(x, y);
            const int rgb = c.r << 16 | c.g << 8 | c.b;
            ASSERT_TRUE(c.r % 8 == 0 && c.g % 8 == 0 && c.b % 8 == 0) << std::hex << rgb;
            // Dropping the low three bits loses nothing once they are known to be zero. The mask
            // check is still needed: 248,0,248 is not the sheet's empty colour, yet it packs to
            // 0x7C1F as well.
            const int packed = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
            ASSERT_NE(packed, PIXEL_MASK_15) << std::hex << rgb;
        }
}

TEST_F(CharacterSheet, RecordToolAcceptsTheAnimationText)
{
    const char *build = std::getenv("KRV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string tool = std::string(build) + "/tools/record/krvrec";
    // A missing tool skips the test, while an unset KRV_BUILD_DIR fails it above.
    if (access(tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << "krvrec not built at " << tool << " (KRV_BUILD_DATA off?)";
    char out[] = "/tmp/krv_player_XXXXXX";
    const int fd = mkstemp(out);
    ASSERT_GE(fd, 0);
    // mkstemp is used only to reserve a unique name; the tool opens the file itself by that name.
    close(fd);
    const std::string command = tool + " anims '" + recordTextPath() + "' " + out;
    EXPECT_EQ(std::system(command.c_str()), 0);
    unlink(out);
}

// The datafile takes the sheet as a true-colour BMP; loaded at 15 bits every
// empty pixel must be the mask colour and no figure pixel may become it.
TEST_F(CharacterSheet, ConvertedSheetLoadsAt15BitsWithExactMask)
{
    char dir[] = "/tmp/krv_sheet_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string bmp = std::string(dir) + "/sheet.bmp";
    // Needs ImageMagick's convert on the path. Alpha is switched off so that the file holds plain
    // RGB pixels.
    const std::string command = "convert '" + sheetPath() + "' -alpha off -type TrueColor BMP3:'" + bmp + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    useAllegroWithoutScreen();
    // Must come before load_bitmap, which converts the true-colour file to the current depth only
    // as this mode allows.
    set_color_conversion(COLORCONV_TOTAL);
    BITMAP *loaded = load_bitmap(bmp.c_str(), nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(bitmap_color_depth(loaded), 15);
    ASSERT_EQ(loaded->w, sheet->w);
    ASSERT_EQ(loaded->h, sheet->h);
    // Mismatches are counted so that a bad conversion gives one failure and not one for each
    // pixel.
    int wrong = 0;
    for (int y = 0; y < sheet->h; ++y)
        for (int x = 0; x < sheet->w; ++x) {
            const Rgb &c = sheet->at(x, y);
            const int pixel = getpixel(loaded, x, y);
            // Checks both directions: an empty pixel has to be the mask, and a figure pixel has to
            // be its own 15-bit colour and differ from the mask.
            const bool ok = sheet->empty(x, y) ? pixel == PIXEL_MASK_15
                                               : pixel == makecol15(c.r, c.g, c.b) && pixel != PIXEL_MASK_15;
            wrong += !ok;
        }
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(loaded);
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
