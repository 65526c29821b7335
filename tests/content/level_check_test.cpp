// The shipped level, read from the built krv.dat the way the game reads it, against the
// rules of play: the player lands at its start, cannot fall out of the level or leave it
// at either side, can reach every ledge with its jump, and is stuck nowhere. The runs
// along its routes are in route_replay_test.cpp.
#include "content/shipped_level.h"
#include "data/level_reader.h"
#include "data/slots.h"
#include "play/object_list.h"
#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int JUMP_RISE_PX = 100;          // the feet rise this far above the take-off ground
constexpr int SNAP_ROWS_PX = 8;            // rows of every ledge solid across: a jump ending in them lands
constexpr int LEDGE_REACH_ACROSS_PX = 96;  // how far beside a ledge a take-off may stand
constexpr int MIN_LEVEL_WIDTH_PX = 12288;
constexpr int TOP_REACH_PX = 200;          // climbs reach this close to the top of the level
constexpr int WALL_MARGIN_PX = 11;   // a wall must rise this much beyond a jump to hold
constexpr int APPROACH_PX = 64;      // start this far from a pillar, on the ground beside it
constexpr int WALL_PUSH_FRAMES = 400;

DATAFILE *levelData()
{
    static DATAFILE *data = loadBuiltGameData();
    return data;
}

// The obstacles as the game makes them, and which level pixels they make solid.
struct LevelWorld {
    Object *sentinel = nullptr;
    BITMAP *sprites[SPRITE_TABLE_SIZE] = {};
    int w = 0;
    int h = 0;
    std::vector<uint8_t> solid;  // w x h, row by row
    std::vector<std::vector<std::pair<int, int>>> runs;  // per column, solid rows [first, end)

    LevelWorld()
    {
        sentinel = static_cast<Object *>(std::calloc(1, sizeof(Object)));
        readLevel(levelData(), SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, sentinel, sprites);
        w = levelWidth;
        h = levelHeight;
        solid.assign(static_cast<size_t>(w) * h, 0);
        for (const Object *o = sentinel->next; o; o = o->next) {
            BITMAP *pic = o->cur->bitmap;
            for (int r = 0; r < o->h; ++r)
                for (int c = 0; c < o->w; ++c) {
                    const int x = o->x + c;
                    const int y = o->y + r;
                    const auto px = reinterpret_cast<uint16_t *>(pic->line[r])[c];
                    if (x >= 0 && x < w && y >= 0 && y < h && px != MASK_COLOR_15)
                        solid[static_cast<size_t>(y) * w + x] = 1;
                }
        }
        runs.resize(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (at(x, y) && (y == 0 || !at(x, y - 1))) {
                    int end = y;
                    while (end < h && at(x, end))
                        ++end;
                    runs[static_cast<size_t>(x)].push_back({y, end});
                }
    }
    ~LevelWorld()
    {
        freeObjectList(sentinel);
        std::free(sentinel);
        for (BITMAP *b : sprites)
            if (b)
                destroy_bitmap(b);
    }
    LevelWorld(const LevelWorld &) = delete;
    LevelWorld &operator=(const LevelWorld &) = delete;

    bool at(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h && solid[static_cast<size_t>(y) * w + x]; }
    // Nothing solid in columns [x0, x1) between rows [y0, y1).
    bool clear(int x0, int x1, int y0, int y1) const
    {
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
            for (const auto &[first, end] : runs[static_cast<size_t>(x)])
                if (first < y1 && y0 < end)
                    return false;
        return true;
    }
    // The first solid row from the top in column x, or h.
    int firstSolid(int x) const
    {
        const auto &column = runs[static_cast<size_t>(x)];
        return column.empty() ? h : column.front().first;
    }
    // The top row of the lowest solid run in column x: the ground.
    int groundTop(int x) const
    {
        int y = h - 1;
        while (y > 0 && at(x, y - 1))
            --y;
        return y;
    }
};

// A play harness running the shipped level, with a plain box for the player.
struct ShippedLevelPlay {
    PlayHarness harness{DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX};
    BITMAP *sprites[SPRITE_TABLE_SIZE] = {};

    ShippedLevelPlay()
    {
        readLevel(levelData(), SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, harness.run.obstacleList, sprites);
    }
    ~ShippedLevelPlay()
    {
        for (BITMAP *b : sprites)
            if (b)
                destroy_bitmap(b);
    }
    ShippedLevelPlay(const ShippedLevelPlay &) = delete;
    ShippedLevelPlay &operator=(const ShippedLevelPlay &) = delete;
};

// How far a player falls in its fastest frame when it drops from the top of the level.
int fastestFallPx(int levelHeightPx)
{
    int vy = 0;
    int fallen = 0;
    int step = 0;
    while (fallen < levelHeightPx) {
        vy += GRAVITY_SUBPX_PER_FRAME2;
        step = vy / SUBPIXELS_PER_PX;
        fallen += step;
    }
    return step;
}

// The places to stand: for each obstacle the floor at its middle column, when nothing
// else covers it there. A ledge has air under it.
struct Floor {
    const Object *o;
    int y;
    bool ledge;
};

std::vector<Floor> floorsOf(const LevelWorld &world)
{
    std::vector<Floor> floors;
    for (const Object *o = world.sentinel->next; o; o = o->next) {
        const int mid = o->x + o->w / 2;
        int y = std::max(o->y, 0);
        while (y < o->y + o->h && !world.at(mid, y))
            ++y;
        if (y == o->y + o->h || y == 0 || world.at(mid, y - 1))
            continue;  // nothing to stand on at its middle, covered by something else, or above the level
        floors.push_back({o, y, o->y + o->h < world.h && !world.at(mid, o->y + o->h)});
    }
    return floors;
}

// Columns between two obstacles, none when they overlap.
int gapBetween(const Object *a, const Object *b)
{
    return std::max({0, b->x - (a->x + a->w), a->x - (b->x + b->w)});
}

// A jump from floor a lands on b: b is less than a jump higher, or anywhere lower; or b is
// a ledge the jump rises into from below, whose solid rows the feet end in.
bool withinJump(const Floor &a, const Floor &b)
{
    const int rise = JUMP_RISE_PX + (b.ledge ? SNAP_ROWS_PX - 1 : 0);
    return gapBetween(a.o, b.o) <= LEDGE_REACH_ACROSS_PX && b.y > a.y - rise;
}

// withinJump, and nothing in the columns between them stops the player on the way: the
// air above a up to the top of a jump when b is higher, the air from a's floor down to b's
// when it is lower.
bool canMove(const LevelWorld &world, const Floor &a, const Floor &b)
{
    if (!withinJump(a, b))
        return false;
    const int x0 = std::min(a.o->x + a.o->w, b.o->x + b.o->w);
    const int x1 = std::max(a.o->x, b.o->x);
    const bool higher = b.y <= a.y;
    const int top = higher ? a.y - JUMP_RISE_PX - PLAYER_HEIGHT_PX : a.y - PLAYER_HEIGHT_PX;
    const int bottom = higher ? a.y : b.y;
    return x0 >= x1 || world.clear(x0, x1, top, bottom);
}

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(builtFile("krv.dat")))
            GTEST_SKIP() << "no " << builtFile("krv.dat") << " (built with KRV_BUILD_DATA)";
        ASSERT_NE(levelData(), nullptr) << "krv.dat did not load";
    }
};

// Long, with floors that climb to near the top of the level.
TEST_F(LevelCheck, LevelIsLargeAndUsesItsHeight)
{
    LevelWorld world;
    EXPECT_GE(world.w, MIN_LEVEL_WIDTH_PX);
    EXPECT_GE(world.h, 1536);
    int count = 0;
    for (const Object *o = world.sentinel->next; o; o = o->next)
        ++count;
    EXPECT_GT(count, 1000);
    int highest = world.h;
    for (const Floor &f : floorsOf(world))
        highest = std::min(highest, f.y);
    EXPECT_LT(highest, TOP_REACH_PX);
}

// Every column has ground under the start height that reaches the bottom of the level,
// thick enough that even the fastest fall lands inside it instead of passing through.
TEST_F(LevelCheck, NoColumnIsABottomlessPit)
{
    LevelWorld world;
    const int thickness = fastestFallPx(world.h) + 1;
    for (int x = 0; x < world.w; ++x) {
        ASSERT_TRUE(world.at(x, world.h - 1)) << "column " << x << " is open at the bottom";
        ASSERT_GE(world.h - world.groundTop(x), thickness) << "ground too thin at column " << x;
    }
}

// The left edge holds the player at x 0 by itself; both edges are also walled with stone
// from the top of the level to the bottom, so nothing can be jumped over.
TEST_F(LevelCheck, LevelEdgesAreClosedFromTopToBottom)
{
    LevelWorld world;
    for (int x : {0, world.w - 1})
        for (int y = 0; y < world.h; ++y)
            ASSERT_TRUE(world.at(x, y)) << "edge column " << x << " is open at row " << y;
}

// A ledge is something with air under it. From the ground where the start lands, a top is
// reached when it is less than a jump above a reached top, or anywhere below one, no more
// than LEDGE_REACH_ACROSS_PX beside it. Every ledge must be reached, or no one can stand on it.
TEST_F(LevelCheck, EveryLedgeIsWithinJumpReach)
{
    LevelWorld world;
    const std::vector<Floor> tops = floorsOf(world);
    const int startMid = PLAYER_START_X_PX + PLAYER_WIDTH_PX / 2;
    int start = -1;
    for (size_t i = 0; i < tops.size(); ++i) {
        const Object *o = tops[i].o;
        if (o->x <= startMid && startMid < o->x + o->w && tops[i].y == world.firstSolid(startMid))
            start = static_cast<int>(i);
    }
    ASSERT_GE(start, 0) << "nothing to land on under the start";
    std::vector<bool> reached(tops.size(), false);
    std::vector<int> queue{start};
    reached[start] = true;
    while (!queue.empty()) {
        const Floor &a = tops[queue.back()];
        queue.pop_back();
        for (size_t b = 0; b < tops.size(); ++b)
            if (!reached[b] && withinJump(a, tops[b])) {
                reached[b] = true;
                queue.push_back(static_cast<int>(b));
            }
    }
    int ledges = 0;
    for (size_t i = 0; i < tops.size(); ++i)
        if (tops[i].ledge) {
            ++ledges;
            EXPECT_TRUE(reached[i]) << "ledge at (" << tops[i].o->x << ", " << tops[i].o->y << ") is out of reach";
        }
    EXPECT_GE(ledges, 4);
}

// Nowhere to be stuck: from every floor there is a way, jump by jump, to the ground
// beside the wall at the right end, with nothing in the way of any of the jumps.
TEST_F(LevelCheck, EveryFloorHasAWayOnToTheRightWall)
{
    LevelWorld world;
    const std::vector<Floor> floors = floorsOf(world);
    const int goalColumn = world.w - EDGE_WALL_PX - 1;
    std::vector<std::vector<int>> from(floors.size());  // from[b]: the floors that reach b
    int goal = -1;
    for (size_t a = 0; a < floors.size(); ++a) {
        const Object *o = floors[a].o;
        if (o->x <= goalColumn && goalColumn < o->x + o->w && floors[a].y == world.groundTop(goalColumn))
            goal = static_cast<int>(a);
        for (size_t b = 0; b < floors.size(); ++b)
            if (a != b && canMove(world, floors[a], floors[b]))
                from[b].push_back(static_cast<int>(a));
    }
    ASSERT_GE(goal, 0) << "no ground beside the right wall";
    std::vector<bool> leadsOn(floors.size(), false);
    std::vector<int> queue{goal};
    leadsOn[goal] = true;
    while (!queue.empty()) {
        const int b = queue.back();
        queue.pop_back();
        for (int a : from[b])
            if (!leadsOn[a]) {
                leadsOn[a] = true;
                queue.push_back(a);
            }
    }
    for (size_t i = 0; i < floors.size(); ++i)
        EXPECT_TRUE(leadsOn[i]) << "stuck on the floor at (" << floors[i].o->x + floors[i].o->w / 2 << ", "
                                << floors[i].y << ")";
}

// The start drops onto the first thing under its column, whatever it is, and stays there:
// with a plain box, and with the game's own character, whose frames change its box and
// whose fall from the top is the fastest it meets there.
TEST_F(LevelCheck, PlayerLandsOnTheFirstFloorUnderTheStart)
{
    LevelWorld world;
    const int firstFloor = world.firstSolid(PLAYER_START_X_PX + PLAYER_WIDTH_PX / 2);
    {
        ShippedLevelPlay play;
        Object &p = play.harness.player();
        ASSERT_EQ(p.x, PLAYER_START_X_PX);
        ASSERT_EQ(p.y, PLAYER_START_Y_PX);
        play.harness.settle();
        EXPECT_EQ(p.vy, 0);
        EXPECT_EQ(p.y + p.h, firstFloor) << "the start does not land on the first floor below it";
    }
    PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
    harness.useGameData(levelData());
    harness.settle();
    EXPECT_EQ(harness.player().y + harness.player().h, firstFloor) << "the character falls through the first floor";
}

// Stone pillars stand on the ground, taller than a jump: walking into one from the left
// stops the player at its left edge, and from the right no amount of jumping gets past it.
TEST_F(LevelCheck, PillarsStopThePlayerFromBothSides)
{
    struct Pillar { int left, right, ground; };
    std::vector<Pillar> pillars;
    {
        LevelWorld world;
        for (const Object *o = world.sentinel->next; o; o = o->next) {
            const int foot = o->y + o->h;
            const bool inside = o->x > 0 && o->x + o->w < world.w;
            if (inside && o->h > JUMP_RISE_PX + WALL_MARGIN_PX && world.at(o->x + o->w / 2, foot) &&
                world.groundTop(o->x - 1) == foot && world.groundTop(o->x + o->w) == foot)
                pillars.push_back({o->x, o->x + o->w, foot});
        }
    }
    ASSERT_GE(pillars.size(), 2u);
    for (const auto &[left, right, ground] : pillars) {
        for (bool fromLeft : {true, false}) {
            ShippedLevelPlay play;
            PlayHarness &harness = play.harness;
            Object &p = harness.player();
            p.x = fromLeft ? left - APPROACH_PX - p.w : right + APPROACH_PX;
            p.y = ground - p.h;  // on the ground, under any ledge there
            harness.settle();
            for (int f = 0; f < WALL_PUSH_FRAMES; ++f) {
                const bool jump = !fromLeft && p.vy == 0;
                harness.frame({fromLeft, !fromLeft, jump});
                if (fromLeft)
                    ASSERT_LE(p.x + p.w, left) << "walked into the pillar at " << left;
                else
                    ASSERT_GE(p.x, right - 1) << "got past the pillar at " << left << " from the right";
            }
        }
    }
}

} // namespace
