/*
 * Builds sprite and level records byte by byte, hands them to readLevel through an in-memory
 * datafile and checks the sprite table, the obstacle list and the global level size that come out.
 * Small helpers append entries to a record; the fixture owns the sheet, the list head and the
 * table that readLevel fills. Its read() wraps two records for one call, after which a test looks
 * at the fixture's state. Malformed records end the process, so those cases run in a child and are
 * judged by output and exit code, while one test has the failure thrown to inspect what was read
 * before it.
 */
#include "data/level_reader.h"

#include "data/record_fixture.h"
#include "play/object_list.h"
#include "support/address_space.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The edge cases count from these sizes. As the sides differ, mixed-up bounds show: 48 is off the
// sheet as a y but still on it as an x.
constexpr int SHEET_W = 64;
constexpr int SHEET_H = 48;

RecordBytes spritesHeader()
{
    return RecordBytes().header("LVLSPRITES");
}
// Appends one ten-byte entry of five 16-bit values and returns the same record, so a caller can go
// on chaining. Nothing is checked here, which lets the failure cases write impossible ids and
// areas.
RecordBytes &sprite(RecordBytes &r, unsigned id, unsigned x, unsigned y, unsigned w, unsigned h)
{
    return r.u16(id).u16(x).u16(y).u16(w).u16(h);
}
// Ten bytes again: a 16-bit sprite id, then two signed 32-bit coordinates, so an obstacle may
// stand at a negative position.
RecordBytes &obstacle(RecordBytes &r, unsigned id, int32_t x, int32_t y)
{
    return r.u16(id).s32(x).s32(y);
}
// Type 1 sets the level's size, the later entry overriding the earlier; the failure cases show
// that types 0 and 2 are refused.
RecordBytes &misc(RecordBytes &r, unsigned type, int32_t w, int32_t h)
{
    return r.u16(type).s32(w).s32(h);
}
RecordBytes levelHeader()
{
    return RecordBytes().header("LEVEL     ").text("OBSTACLES ");
}

// Sprites 1 (8x4 at 16, 32) and 2 (4x4 at 0, 0).
RecordBytes twoSprites()
{
    // 47 bytes long: a 17-byte header, two entries of 10 and the 10-byte end tag. The cases that
    // cut this record at 37 and 46 depend on that length.
    RecordBytes r = spritesHeader();
    sprite(r, 1, 16, 32, 8, 4);
    sprite(r, 2, 0, 0, 4, 4);
    return r.text("ENDSPRITES");
}

// Obstacles of sprites 2 and 1, no misc entry.
RecordBytes plainLevel()
{
    // 77 bytes long, with the first obstacle at byte 27 and the misc section at byte 57; the cut
    // cases rely on these offsets. Sprite 2 comes before sprite 1, so record order differs from id
    // order.
    RecordBytes r = levelHeader();
    obstacle(r, 2, 10, 20);
    obstacle(r, 1, 30, 40);
    return r.text("ENDOBST   ").text("MISCSTUFF ").text("ENDMISC   ");
}

class LevelReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useAllegroWithoutScreen();
        sheet = create_bitmap_ex(15, SHEET_W, SHEET_H);
        sentinel = static_cast<Object *>(calloc(1, sizeof(Object)));
        // The level size is global and readLevel changes it, so it is set back here or a test
        // would start with the size left by the one before.
        levelWidth = DEFAULT_LEVEL_WIDTH_PX;
        levelHeight = DEFAULT_LEVEL_HEIGHT_PX;
    }
    void TearDown() override
    {
        // Frees the obstacles behind the head but not the head, which is freed separately. Sprites
        // come next and the sheet last, because a sub-bitmap uses its parent's pixels. Unused
        // table entries are null, which destroy_bitmap accepts.
        freeObjectList(sentinel);
        free(sentinel);
        for (BITMAP *&b : spriteTable) {
            destroy_bitmap(b);
            b = nullptr;
        }
        destroy_bitmap(sheet);
    }
    // The sheet, the sprite table record and the level record in slots 3, 7 and 4.
    void read(const RecordBytes &sprites, const RecordBytes &level)
    {
        // Both copies are freed when read() returns, so whatever a test inspects later must not
        // point into the records.
        ExactRecord s(sprites);
        ExactRecord l(level);
        DATAFILE data[8]{};
        data[3] = {sheet, DAT_BITMAP, 0, nullptr};
        data[7] = {s.bytes.get(), DAT_DATA, static_cast<long>(s.size), nullptr};
        data[4] = {l.bytes.get(), DAT_DATA, static_cast<long>(l.size), nullptr};
        readLevel(data, 3, 7, 4, sentinel, spriteTable);
    }
    // Leaves out the head. The pointers stay owned by the list and are valid until TearDown.
    std::vector<Object *> obstacles() const
    {
        std::vector<Object *> found;
        for (Object *o = sentinel->next; o; o = o->next)
            found.push_back(o);
        return found;
    }
    // Whether `sprite` shows the w x h area of the sheet at (x, y).
    ::testing::AssertionResult showsSheetArea(const BITMAP *sprite, int x, int y, int w, int h) const
    {
        if (!sprite)
            return ::testing::AssertionFailure() << "no sprite";
        if (!is_sub_bitmap(const_cast<BITMAP *>(sprite)) || sprite->w != w || sprite->h != h ||
            sprite->line[0] != sheet->line[y] + x * 2)
            return ::testing::AssertionFailure() << sprite->w << "x" << sprite->h << " elsewhere";
        return ::testing::AssertionSuccess();
    }
    BITMAP *sheet = nullptr;
    Object *sentinel = nullptr;
    BITMAP *spriteTable[SPRITE_TABLE_SIZE]{};
};

TEST_F(LevelReaderTest, ReadsTheSmallestSpriteAndLevelRecords)
{
    RecordBytes sprites = spritesHeader();
    // Written as raw bytes to pin the byte order apart from the helpers: high byte first, so 00 10
    // is x = 16 and 00 20 is y = 32.
    sprites.raw({0x00, 0x05, 0x00, 0x10, 0x00, 0x20, 0x00, 0x08, 0x00, 0x04}).text("ENDSPRITES");
    RecordBytes level = levelHeader();
    // The coordinates are two's complement: 00 00 01 00 is 256 and FF FF FF F6 is -10. In the misc
    // entry below, 02 80 is 640 and 01 E0 is 480.
    level.raw({0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xF6})
        .text("ENDOBST   ")
        .text("MISCSTUFF ")
        .raw({0x00, 0x01, 0x00, 0x00, 0x02, 0x80, 0x00, 0x00, 0x01, 0xE0})
        .text("ENDMISC   ");
    // 17 bytes of header, 10 of entry and 10 of end tag make 37; the level adds four more blocks
    // of 10 to reach 77.
    ASSERT_EQ(sprites.data.size(), 37u);
    ASSERT_EQ(level.data.size(), 77u);
    read(sprites, level);

    EXPECT_TRUE(showsSheetArea(spriteTable[5], 16, 32, 8, 4));
    for (int id = 0; id < SPRITE_TABLE_SIZE; ++id) {
        if (id != 5) {
            EXPECT_EQ(spriteTable[id], nullptr) << id;
        }
    }
    const std::vector<Object *> list = obstacles();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->x, 256);
    EXPECT_EQ(list[0]->y, -10);
    // The same pointer, not an equal picture: obstacles borrow their bitmap from the table, so the
    // table must outlive them.
    EXPECT_EQ(list[0]->cur->bitmap, spriteTable[5]);
    EXPECT_EQ(list[0]->w, 8);
    EXPECT_EQ(list[0]->h, 4);
    EXPECT_EQ(list[0]->spriteIndex, 5);
    EXPECT_EQ(list[0]->vx, 0);
    EXPECT_EQ(list[0]->vy, 0);
    EXPECT_EQ(levelWidth, 640);
    EXPECT_EQ(levelHeight, 480);
}

TEST_F(LevelReaderTest, EmptyRecordsMakeNothingAndKeepTheDefaultSize)
{
    read(RecordBytes(spritesHeader()).text("ENDSPRITES"),
         RecordBytes(levelHeader()).text("ENDOBST   ").text("MISCSTUFF ").text("ENDMISC   "));
    for (BITMAP *b : spriteTable)
        EXPECT_EQ(b, nullptr);
    EXPECT_EQ(sentinel->next, nullptr);
    // Without a misc entry the size set in SetUp stays as it was.
    EXPECT_EQ(levelWidth, 2048);
    EXPECT_EQ(levelHeight, 1536);
}

TEST_F(LevelReaderTest, ObstaclesStandInRecordOrderAndIgnoreBytesAfterTheEnd)
{
    RecordBytes level = plainLevel();
    // These bytes match no tag or entry, so reading on past the end tag would not go unnoticed.
    level.text("trailing bytes never read");
    read(twoSprites(), level);
    const std::vector<Object *> list = obstacles();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->cur->bitmap, spriteTable[2]);
    EXPECT_EQ(list[0]->x, 10);
    EXPECT_EQ(list[0]->y, 20);
    EXPECT_EQ(list[1]->cur->bitmap, spriteTable[1]);
    EXPECT_EQ(list[1]->x, 30);
    EXPECT_EQ(list[1]->y, 40);
    EXPECT_TRUE(showsSheetArea(spriteTable[1], 16, 32, 8, 4));
    EXPECT_TRUE(showsSheetArea(spriteTable[2], 0, 0, 4, 4));
}

TEST_F(LevelReaderTest, TheLaterOfTwoEntriesForAnIdHolds)
{
    RecordBytes sprites = spritesHeader();
    sprite(sprites, 7, 0, 0, 4, 4);
    sprite(sprites, 7, 40, 8, 6, 2);
    sprites.text("ENDSPRITES");
    RecordBytes level = levelHeader();
    // Both obstacles get the second sprite, 6 x 2, because the whole sprite record is read before
    // any obstacle is made.
    obstacle(level, 7, 0, 0);
    obstacle(level, 7, 100, 0);
    level.text("ENDOBST   ").text("MISCSTUFF ");
    misc(level, 1, 800, 600);
    // Wider but lower than the entry before, so keeping the larger or the smaller of each value
    // would fail just as keeping the first would.
    misc(level, 1, 1000, 300);
    level.text("ENDMISC   ");
    read(sprites, level);
    EXPECT_TRUE(showsSheetArea(spriteTable[7], 40, 8, 6, 2));
    for (Object *o : obstacles()) {
        EXPECT_EQ(o->cur->bitmap, spriteTable[7]);
        EXPECT_EQ(o->w, 6);
        EXPECT_EQ(o->h, 2);
    }
    EXPECT_EQ(levelWidth, 1000);
    EXPECT_EQ(levelHeight, 300);
}

TEST_F(LevelReaderTest, SpritesMayCoverTheWholeSheet)
{
    RecordBytes sprites = spritesHeader();
    // 255 is the highest id used here that must fit the table, and 0 is a valid id, not a mark for
    // "none".
    sprite(sprites, 255, 0, 0, SHEET_W, SHEET_H);
    sprite(sprites, 0, SHEET_W - 1, SHEET_H - 1, 1, 1);
    // Tags are ten characters with nothing between them, so one string of thirty equals three
    // separate appends.
    read(sprites.text("ENDSPRITES"), RecordBytes(levelHeader()).text("ENDOBST   MISCSTUFF ENDMISC   "));
    EXPECT_TRUE(showsSheetArea(spriteTable[255], 0, 0, SHEET_W, SHEET_H));
    EXPECT_TRUE(showsSheetArea(spriteTable[0], SHEET_W - 1, SHEET_H - 1, 1, 1));
}

// As create_sub_bitmap does it: a sprite running past the sheet's right or bottom edge is
// clipped there, and its obstacles take the clipped size.
TEST_F(LevelReaderTest, SpritesRunningPastTheRightOrBottomEdgeAreClippedThere)
{
    RecordBytes sprites = spritesHeader();
    // Starts at x = 61 and asks for 4 columns, but only 61 to 63 exist, so 3 remain. Sprite 2 does
    // the same with rows 45 to 47, and sprite 3 shrinks from the largest 16-bit size to a single
    // pixel.
    sprite(sprites, 1, SHEET_W - 3, 0, 4, 4);
    sprite(sprites, 2, 0, SHEET_H - 3, 4, 4);
    sprite(sprites, 3, SHEET_W - 1, SHEET_H - 1, 65535, 65535);
    RecordBytes level = levelHeader();
    for (unsigned id : {1, 2, 3})
        obstacle(level, id, 0, 0);
    read(sprites.text("ENDSPRITES"), level.text("ENDOBST   MISCSTUFF ENDMISC   "));
    EXPECT_TRUE(showsSheetArea(spriteTable[1], SHEET_W - 3, 0, 3, 4));
    EXPECT_TRUE(showsSheetArea(spriteTable[2], 0, SHEET_H - 3, 4, 3));
    EXPECT_TRUE(showsSheetArea(spriteTable[3], SHEET_W - 1, SHEET_H - 1, 1, 1));
    const std::vector<Object *> made = obstacles();
    // Without this check an empty list would pass, since the loop below would compare nothing.
    ASSERT_EQ(made.size(), 3u);
    for (const Object *o : made) {
        EXPECT_EQ(o->w, o->cur->bitmap->w);
        EXPECT_EQ(o->h, o->cur->bitmap->h);
    }
}

// A level record of 10 MB holds a million obstacles. Appending by a walk from the sentinel
// each time took 130 s for this many; a reader that keeps its place takes milliseconds,
// so the bound leaves room for a sanitized build on a loaded machine.
TEST_F(LevelReaderTest, SetsUpTwoHundredThousandObstaclesInRecordOrderWithinTheBound)
{
    constexpr int32_t OBSTACLE_COUNT = 200000;
    constexpr auto SET_UP_BOUND = std::chrono::seconds(3);
    RecordBytes level = levelHeader();
    for (int32_t i = 0; i < OBSTACLE_COUNT; ++i)
        obstacle(level, 1 + static_cast<unsigned>(i % 2), i, -i);
    level.text("ENDOBST   ").text("MISCSTUFF ").text("ENDMISC   ");
    // The clock starts after the record is built, so only read() and the tiny sprite record count
    // towards the bound.
    const auto start = std::chrono::steady_clock::now();
    read(twoSprites(), level);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, SET_UP_BOUND) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    int32_t i = 0;
    for (const Object *o = sentinel->next; o; o = o->next, ++i) {
        // Stops at the first mismatch to avoid thousands of messages; i then stays below the
        // total, so the count check fails as well.
        if (o->x != i || o->y != -i || o->spriteIndex != 1 + i % 2) {
            ADD_FAILURE() << "obstacle " << i << " out of order";
            break;
        }
    }
    EXPECT_EQ(i, OBSTACLE_COUNT);
}

// An obstacle the allocator cannot make is a shortage of memory, not a fault of the record.
TEST_F(LevelReaderTest, ObstaclesWithoutMemoryGoToTheMemoryFailureHandler)
{
    if (!ADDRESS_SPACE_CAN_BE_LIMITED)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    constexpr int32_t OBSTACLE_COUNT = 200000;
    RecordBytes level = levelHeader();
    for (int32_t i = 0; i < OBSTACLE_COUNT; ++i)
        obstacle(level, 1, i, 0);
    level.text("ENDOBST   ").text("MISCSTUFF ").text("ENDMISC   ");
    const ChildOutcome outcome = runInChild([&] {
        // Handler and limit are both set inside the child, so the tests that follow in this
        // process keep their own. The record was built before the limit; the 8 MB left come to
        // roughly 40 bytes per obstacle, from which read() also takes its copy of the record.
        memoryFailureHandler = printMemoryFailure;
        limitAddressSpaceToMore(8 * MB);
        read(twoSprites(), level);
    });
    EXPECT_EQ(outcome.out, "no memory for the level's obstacles\n");
    EXPECT_EQ(outcome.exitCode, MEMORY_FAILURE_EXIT_CODE);
}

TEST_F(LevelReaderTest, FailureShutsTheLibraryDownAfterWhatWasReadBefore)
{
    // While this guard lives, a failure arrives as a DataFailure instead of ending the process, so
    // the fixture can still be inspected afterwards.
    ThrowOnDataFailure guard;
    RecordBytes level = levelHeader();
    obstacle(level, 1, 0, 0);
    level.text("ENDOBST   ").text("MISCSTUFF ");
    misc(level, 1, 640, 480);
    misc(level, 2, 0, 0);
    try {
        read(twoSprites(), level.text("ENDMISC   "));
        FAIL() << "a misc entry of type 2 was accepted";
    } catch (const DataFailure &f) {
        EXPECT_EQ(f.message, "Invalid datafile\n");
        EXPECT_EQ(f.exitCode, 6);
        EXPECT_EQ(f.library, CLOSE_LIBRARY_FIRST);
    }
    // Sprites and obstacles were made and the size entry before it was taken.
    EXPECT_EQ(obstacles().size(), 1u);
    EXPECT_NE(spriteTable[2], nullptr);
    EXPECT_EQ(levelWidth, 640);
}

// One malformed pair of records with the exact output and exit code it must cause. The name also
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct LevelFailureCase {
    std::string name;
    RecordBytes sprites;
    RecordBytes level;
    std::string out;
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LevelFailureCase; otherwise a failing case would be shown as a dump of its bytes.
void PrintTo(const LevelFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class LevelReaderFailure : public LevelReaderTest, public ::testing::WithParamInterface<LevelFailureCase> {};

TEST_P(LevelReaderFailure, PrintsAndExitsWithTheFailuresCode)
{
    const LevelFailureCase &c = GetParam();
    // A failure ends the process that meets it, so read() runs in a child and the other cases
    // still get their turn.
    const ChildOutcome outcome = runInChild([&] { read(c.sprites, c.level); });
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
}

// Shared by all the failures below, so the exit code tells them apart; a wrong level or section
// tag is printed on a line before it.
const std::string INVALID = "Invalid datafile\n";

// With {1, 2} the first entry is a valid size, which shows that a bad type is caught after a good
// one too.
RecordBytes levelWithMisc(std::initializer_list<unsigned> types)
{
    RecordBytes r = levelHeader();
    r.text("ENDOBST   ").text("MISCSTUFF ");
    for (unsigned type : types)
        misc(r, type, 640, 480);
    return r.text("ENDMISC   ");
}

// A single sprite in an otherwise well-formed record, so a failure can only come from that
// sprite's values.
RecordBytes spritesWith(unsigned id, unsigned x, unsigned y, unsigned w, unsigned h)
{
    RecordBytes r = spritesHeader();
    return sprite(r, id, x, y, w, h).text("ENDSPRITES");
}

// Has no misc entry, so nothing but the obstacle's id can be at fault.
RecordBytes levelWithObstacle(unsigned id)
{
    RecordBytes r = levelHeader();
    return obstacle(r, id, 0, 0).text("ENDOBST   ").text("MISCSTUFF ").text("ENDMISC   ");
}

// The codes follow the reading order: 1 and 2 for the sprite header, 3 and 4 for the level header,
// 5 and 6 for the sections, 7 for a record that ends early, 8 for a sprite, 9 for an obstacle.
// Where two things are wrong, the one checked first decides: sprite id 300 alone would give 8, but
// a bad level tag beside it gives 4. Cuts count from the record's start, so 31 leaves four bytes
// of the first obstacle and 66 lacks the last byte of ENDMISC.
INSTANTIATE_TEST_SUITE_P(
    Records, LevelReaderFailure,
    ::testing::Values(
        LevelFailureCase{"SpriteMagic", RecordBytes().header("LVLSPRITES", "KRV_"), plainLevel(), INVALID, 1},
        LevelFailureCase{"SpriteTag", RecordBytes().header("LVLSPRITE "), plainLevel(), INVALID, 2},
        LevelFailureCase{"SpriteHeaderBeforeLevelHeader", RecordBytes().header("LVLSPRITEZ"),
                         RecordBytes().header("LEVEL     ", "XXXX"), INVALID, 2},
        LevelFailureCase{"LevelMagic", twoSprites(), RecordBytes(levelHeader()).cutTo(3).text("_"), INVALID, 3},
        LevelFailureCase{"LevelTagWithZeroBytes", twoSprites(),
                         RecordBytes().header(std::string("LEVEL\0\0\0\0\0", 10)).text("OBSTACLES "),
                         "LEVEL\nInvalid datafile\n", 4},
        LevelFailureCase{"LevelTagShownWhole", twoSprites(), RecordBytes().header("LEVEL    X").text("OBSTACLES "),
                         "LEVEL    X\nInvalid datafile\n", 4},
        // Entries are read only after both headers passed.
        LevelFailureCase{"LevelHeaderBeforeSprites", spritesWith(300, 0, 0, 1, 1),
                         RecordBytes().header("level     "), "level     \nInvalid datafile\n", 4},
        LevelFailureCase{"NoObstacleSection", twoSprites(), RecordBytes().header("LEVEL     ").text("MISCSTUFF "),
                         INVALID, 5},
        LevelFailureCase{"NoMiscSection", twoSprites(),
                         RecordBytes(levelHeader()).text("ENDOBST   ").text(std::string("MISC\0STUFF", 10)),
                         "MISC\nInvalid datafile\n", 6},
        LevelFailureCase{"MiscTypeZero", twoSprites(), levelWithMisc({0}), INVALID, 6},
        LevelFailureCase{"MiscTypeTwoAfterASize", twoSprites(), levelWithMisc({1, 2}), INVALID, 6},
        // Records that end before their end tag.
        LevelFailureCase{"SpritesShorterThanTheMagic", RecordBytes().text("KR"), plainLevel(), INVALID, 7},
        LevelFailureCase{"SpritesShorterThanTheirTag", RecordBytes(spritesHeader()).cutTo(12), plainLevel(),
                         INVALID, 7},
        LevelFailureCase{"SpritesWithoutEndTag", RecordBytes(twoSprites()).cutTo(37), plainLevel(), INVALID, 7},
        LevelFailureCase{"SpritesEndInsideTheEndTag", RecordBytes(twoSprites()).cutTo(46), plainLevel(), INVALID,
                         7},
        LevelFailureCase{"LevelWithoutObstacleSection", twoSprites(), RecordBytes(levelHeader()).cutTo(20),
                         INVALID, 7},
        LevelFailureCase{"LevelEndsInsideAnObstacle", twoSprites(), RecordBytes(plainLevel()).cutTo(31), INVALID, 7},
        LevelFailureCase{"LevelEndsBeforeMiscSection", twoSprites(), RecordBytes(plainLevel()).cutTo(57), INVALID,
                         7},
        LevelFailureCase{"LevelWithoutMiscEnd", twoSprites(), RecordBytes(levelWithMisc({1})).cutTo(66), INVALID,
                         7},
        // Sprites that have no place in the table, or that Allegro cannot cut from the
        // sheet: an origin off it, or no size.
        LevelFailureCase{"SpriteIdOutsideTheTable", spritesWith(SPRITE_TABLE_SIZE, 0, 0, 4, 4), plainLevel(), INVALID, 8},
        LevelFailureCase{"SpriteStartsJustRightOfTheSheet", spritesWith(1, SHEET_W, 0, 1, 1), plainLevel(),
                         INVALID, 8},
        LevelFailureCase{"SpriteStartsJustBelowTheSheet", spritesWith(1, 0, SHEET_H, 1, 1), plainLevel(), INVALID,
                         8},
        LevelFailureCase{"SpriteStartsOffTheSheet", spritesWith(1, 65535, 65535, 1, 1), plainLevel(), INVALID, 8},
        LevelFailureCase{"SpriteWithoutWidth", spritesWith(1, 0, 0, 0, 4), plainLevel(), INVALID, 8},
        LevelFailureCase{"SpriteWithoutHeight", spritesWith(1, 0, 0, 4, 0), plainLevel(), INVALID, 8},
        // Obstacles that would have no picture.
        LevelFailureCase{"ObstacleOfAnUndefinedSprite", twoSprites(), levelWithObstacle(3), INVALID, 9},
        LevelFailureCase{"ObstacleIdOutsideTheTable", twoSprites(), levelWithObstacle(257), INVALID, 9}),
    [](const ::testing::TestParamInfo<LevelFailureCase> &p) { return p.param.name; });

}  // namespace
