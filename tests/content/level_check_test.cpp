// The shipped level, read from the built krv.dat the way the game reads it, against the
// rules of play: the player lands at its start, cannot fall out of the level or leave it
// at either side, can reach every ledge with its jump, and is stuck nowhere. The runs
// along its routes are in route_replay_test.cpp.
#include "content/shipped_level.h"
#include "data/level_reader.h"
#include "data/slots.h"
#include "play/object_list.h"
#include "support/allegro_env.h"
#include "support/built_data_test.h"
#include "support/level_world.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MIN_LEVEL_WIDTH_PX = 12288;
constexpr int TOP_REACH_PX = 200;          // climbs reach this close to the top of the level
constexpr int WALL_MARGIN_PX = 11;   // a wall must rise this much beyond a jump to hold
constexpr int APPROACH_PX = 64;      // start this far from a pillar, on the ground beside it
constexpr int WALL_PUSH_FRAMES = 400;


// A play harness running the shipped level, with a plain box for the player.
struct ShippedLevelPlay {
    PlayHarness harness{DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX};
    BITMAP *sprites[SPRITE_TABLE_SIZE] = {};

    ShippedLevelPlay()
    {
        readLevel(BuiltDataTest::gameData(), SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, harness.run.obstacleList, sprites);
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

class LevelCheck : public BuiltDataTest {};

// Long, with floors that climb to near the top of the level.
TEST_F(LevelCheck, LevelIsLargeAndUsesItsHeight)
{
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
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
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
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
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
    for (int x : {0, world.w - 1})
        for (int y = 0; y < world.h; ++y)
            ASSERT_TRUE(world.at(x, y)) << "edge column " << x << " is open at row " << y;
}

// A ledge is something with air under it. From the ground where the start lands, a top is
// reached when it is less than a jump above a reached top, or anywhere below one, no more
// than LEDGE_REACH_ACROSS_PX beside it. Every ledge must be reached, or no one can stand on it.
TEST_F(LevelCheck, EveryLedgeIsWithinJumpReach)
{
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
    const std::vector<Floor> tops = floorsOf(world);
    const int start = startFloor(world, tops);
    ASSERT_GE(start, 0) << "nothing to land on under the start";
    const std::vector<bool> reached = reachedFrom(tops, start);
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
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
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
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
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
    harness.useGameData(gameData());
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
        ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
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
