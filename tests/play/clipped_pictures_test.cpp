// Sprites and animation frames that run past their sheet's right or bottom edge are
// clipped there, as create_sub_bitmap does it, and nothing that reads their pixels in
// play (the collision probes, the drawing of obstacles, backdrop and player) reaches past
// the clipped picture. Every row of the sheets here ends at an inaccessible page, so a
// read past any row's end faults, in the library's code as in the game's; under
// AddressSanitizer the sub-bitmaps' row tables are watched too.
#include "data/record_fixture.h"
#include "data/slots.h"
#include "play/frame_draw.h"
#include "play/object_list.h"
#include "support/allegro_env.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A 15-bit bitmap whose every row ends where an inaccessible page begins.
class GuardedSheet {
public:
    GuardedSheet(int w, int h) : bitmap((useAllegroWithoutScreen(), create_bitmap_ex(15, w, h)))
    {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const auto rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
        size = 2 * page * static_cast<size_t>(h);
        memory = static_cast<unsigned char *>(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (memory == MAP_FAILED || rowBytes > page) {
            ADD_FAILURE() << "no guarded memory for a " << w << "x" << h << " sheet";
            memory = nullptr;
            return;
        }
        for (int r = 0; r < h; ++r) {
            unsigned char *guard = memory + (2 * static_cast<size_t>(r) + 1) * page;
            mprotect(guard, page, PROT_NONE);
            ownRows.push_back(bitmap->line[r]);
            bitmap->line[r] = guard - rowBytes;
        }
        clear_to_color(bitmap, OBSTACLE_COLOUR);
    }
    ~GuardedSheet()
    {
        for (size_t r = 0; r < ownRows.size(); ++r)
            bitmap->line[r] = ownRows[r];
        destroy_bitmap(bitmap);
        if (memory)
            munmap(memory, size);
    }
    GuardedSheet(const GuardedSheet &) = delete;
    GuardedSheet &operator=(const GuardedSheet &) = delete;

    BITMAP *bitmap;

private:
    unsigned char *memory = nullptr;
    size_t size = 0;
    std::vector<unsigned char *> ownRows;
};

// The level sheet is tall enough for the backdrop's origin (row 202), which Allegro clips
// to the 128 x 38 that lie on it.
constexpr int LEVEL_SHEET_W = 128, LEVEL_SHEET_H = 240;
constexpr int CHARACTER_SHEET_W = 40, CHARACTER_SHEET_H = 50;
constexpr int LEVEL_W = 640, LEVEL_H = 480;
constexpr int FLOOR_Y = 400, TILE_W = 64, TILE_H = 20, WALL_W = 16, WALL_H = 200;
constexpr int LEFT_WALL_X = 40;
constexpr unsigned FLOOR_SPRITE = 1, WALL_SPRITE = 2;

// Both run past the sheet's bottom-right corner.
RecordBytes spriteRecord()
{
    RecordBytes r = RecordBytes().header("LVLSPRITES");
    r.u16(FLOOR_SPRITE).u16(LEVEL_SHEET_W - TILE_W).u16(LEVEL_SHEET_H - TILE_H).u16(100).u16(100);
    r.u16(WALL_SPRITE).u16(LEVEL_SHEET_W - WALL_W).u16(LEVEL_SHEET_H - WALL_H).u16(40).u16(250);
    return r.text("ENDSPRITES");
}

// A floor across the level and a wall near each end.
RecordBytes levelRecord()
{
    RecordBytes r = RecordBytes().header("LEVEL     ").text("OBSTACLES ");
    for (int x = 0; x < LEVEL_W; x += TILE_W)
        r.u16(FLOOR_SPRITE).s32(x).s32(FLOOR_Y);
    for (int x : {LEFT_WALL_X, LEVEL_W - 80})
        r.u16(WALL_SPRITE).s32(x).s32(FLOOR_Y - WALL_H);
    return r.text("ENDOBST   MISCSTUFF ").u16(1).s32(LEVEL_W).s32(LEVEL_H).text("ENDMISC   ");
}

// Every frame runs past the character sheet's right or bottom edge.
RecordBytes animRecord()
{
    RecordBytes r = RecordBytes().header("OBJANIMS  ");
    auto section = [&r](const std::string &kind, std::vector<std::vector<unsigned>> frames) {
        r.text(tag14(kind)).u16(1).u16(255).text("free space");
        for (const auto &f : frames)
            for (unsigned v : f)
                r.u16(v);
        r.text(tag14("END" + kind));
    };
    section("STOPPED", {{4, 20, 10, 32, 42, 0, 0}});
    section("RUNNING", {{3, 8, 8, 64, 64, 0, 0}, {3, 0, 0, 41, 51, 1, 0}});
    section("JUMPING", {{1, 20, 10, 30, 60, 0, 0}});
    return r.text(tag14("ENDOBJANIM"));
}

class ClippedPictures : public ::testing::Test {
protected:
    ClippedPictures()
        : sprites(spriteRecord()), level(levelRecord()), anims(animRecord()), harness(LEVEL_W, LEVEL_H)
    {
        data[SLOT_LEVEL_SHEET] = {levelSheet.bitmap, DAT_BITMAP, 0, nullptr};
        data[SLOT_LEVEL_SPRITES] = {sprites.bytes.get(), DAT_DATA, static_cast<long>(sprites.size), nullptr};
        data[SLOT_LEVEL] = {level.bytes.get(), DAT_DATA, static_cast<long>(level.size), nullptr};
        data[SLOT_CHARACTER_SHEET] = {characterSheet.bitmap, DAT_BITMAP, 0, nullptr};
        data[SLOT_OBJANIMS] = {anims.bytes.get(), DAT_DATA, static_cast<long>(anims.size), nullptr};
        data[SLOT_STATUS_FONT] = {font, DAT_FONT, 0, nullptr};
        data[DATA_SLOT_COUNT] = {nullptr, DAT_END, 0, nullptr};
        harness.useGameData(data);
    }

    GuardedSheet levelSheet{LEVEL_SHEET_W, LEVEL_SHEET_H};
    GuardedSheet characterSheet{CHARACTER_SHEET_W, CHARACTER_SHEET_H};
    ExactRecord sprites, level, anims;
    DATAFILE data[DATA_SLOT_COUNT + 1]{};
    PlayHarness harness;
};

TEST_F(ClippedPictures, ObstaclesAndTheBackdropTakeTheSizeThatLiesOnTheSheet)
{
    EXPECT_EQ(harness.run.background->w, LEVEL_SHEET_W);
    EXPECT_EQ(harness.run.background->h, LEVEL_SHEET_H - BACKGROUND_TOP_PX);
    std::set<std::pair<int, int>> sizes;
    for (const Object *o = harness.run.obstacleList->next; o; o = o->next)
        sizes.insert({o->w, o->h});
    EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{TILE_W, TILE_H}, {WALL_W, WALL_H}}));
}

TEST_F(ClippedPictures, DrawingAnObstacleCoversItsClippedPictureAndNoMore)
{
    BITMAP *dest = create_bitmap_ex(15, 320, 240);
    clear_bitmap(dest);
    constexpr int TILE_TOP = 100;
    Object list{};
    list.next = newObstacle(harness.run.spriteTable[FLOOR_SPRITE], 0, TILE_TOP, 0, 0, FLOOR_SPRITE);
    drawObstacles(&list, dest, 0, 0);
    int painted = 0;
    for (int y = 0; y < dest->h; ++y)
        for (int x = 0; x < dest->w; ++x)
            painted += getpixel(dest, x, y) == OBSTACLE_COLOUR;
    EXPECT_EQ(painted, TILE_W * TILE_H);
    EXPECT_EQ(getpixel(dest, TILE_W - 1, TILE_TOP + TILE_H - 1), OBSTACLE_COLOUR);
    freeObjectList(&list);
    destroy_bitmap(dest);
}

// Runs into both walls, jumps, and stands: every probe, the column scan and the drawing
// of all three animations meet the pictures' last columns and rows.
TEST_F(ClippedPictures, PlayReadsNothingPastAPicture)
{
    std::set<int> states, widths, heights;
    int wallFrames = 0;
    auto play = [&](int frames, FrameKeys keys) {
        for (int i = 0; i < frames; ++i) {
            const FrameRecord f = harness.frame(keys);
            states.insert(f.state);
            wallFrames += f.wallRight != 0;
            widths.insert(harness.player().w);
            heights.insert(harness.player().h);
        }
    };
    harness.settle();
    for (int round = 0; round < 2; ++round) {
        play(300, RIGHT_KEY);
        play(20, FrameKeys{true, false, true});
        play(60, NO_KEYS);
        play(300, LEFT_KEY);
        play(20, FrameKeys{false, true, true});
        play(60, NO_KEYS);
    }
    // Stopped by the left wall, one column inside its last one.
    EXPECT_EQ(harness.player().x, LEFT_WALL_X + WALL_W - 1);
    EXPECT_EQ(states, (std::set<int>{STOPPED, JUMPING, RUNNING}));
    EXPECT_GT(wallFrames, 0) << "the right wall never stopped the player";
    // The player's box takes the frames' clipped sizes: 20 x 40, 32 x 42, 40 x 50.
    for (int w : widths)
        EXPECT_TRUE(w == 20 || w == 32 || w == 40) << w;
    for (int h : heights)
        EXPECT_TRUE(h == 40 || h == 42 || h == 50) << h;
}

}  // namespace
