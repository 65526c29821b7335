// The shipped level, read from the built krv.dat the way the game reads it, against the
// rules of play: the player lands at its start, cannot fall out of the level or leave it
// at either side, can reach every ledge with its jump, and can cross the level.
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
#include <vector>

namespace {

constexpr int JUMP_RISE_PX = 100;          // the feet rise this far above the take-off ground
constexpr int LEDGE_REACH_ACROSS_PX = 96;  // how far beside a ledge a take-off may stand
constexpr int CROSSING_FRAME_LIMIT = 6000;
constexpr int STUCK_FRAME_LIMIT = 400;
constexpr int JUMP_HOLD_FRAMES = 30;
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
    // The top row of the lowest solid run in column x: the ground.
    int groundTop(int x) const
    {
        int y = h - 1;
        while (y > 0 && at(x, y - 1))
            --y;
        return y;
    }
};

// A play harness running the shipped level.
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

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::ifstream(builtFile("krv.dat")))
            GTEST_SKIP() << "no " << builtFile("krv.dat") << " (built with KRV_BUILD_DATA)";
        ASSERT_NE(levelData(), nullptr) << "krv.dat did not load";
    }
};

TEST_F(LevelCheck, LevelIsLargeWithObstacles)
{
    LevelWorld world;
    EXPECT_GE(world.w, 4096);
    EXPECT_GE(world.h, 1536);
    int count = 0;
    for (const Object *o = world.sentinel->next; o; o = o->next)
        ++count;
    EXPECT_GT(count, 100);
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
    struct Top { const Object *o; int y; bool ledge; };  // y: the floor at its middle
    std::vector<Top> tops;
    const int startMid = PLAYER_START_X_PX + PLAYER_WIDTH_PX / 2;
    int start = -1;
    for (const Object *o = world.sentinel->next; o; o = o->next) {
        const int mid = o->x + o->w / 2;
        int y = o->y;
        while (y < o->y + o->h && !world.at(mid, y))
            ++y;
        if (y == o->y + o->h || world.at(mid, y - 1))
            continue;  // nothing to stand on at its middle, or covered by something else
        if (o->x <= startMid && startMid < o->x + o->w && y == world.groundTop(startMid))
            start = static_cast<int>(tops.size());
        tops.push_back({o, y, o->y + o->h < world.h && !world.at(mid, o->y + o->h)});
    }
    ASSERT_GE(start, 0) << "no ground under the start";
    auto gap = [](const Object *a, const Object *b) {
        return std::max({0, b->x - (a->x + a->w), a->x - (b->x + b->w)});
    };
    std::vector<bool> reached(tops.size(), false);
    std::vector<int> queue{start};
    reached[start] = true;
    while (!queue.empty()) {
        const Top &a = tops[queue.back()];
        queue.pop_back();
        for (size_t b = 0; b < tops.size(); ++b)
            if (!reached[b] && gap(a.o, tops[b].o) <= LEDGE_REACH_ACROSS_PX && tops[b].y > a.y - JUMP_RISE_PX) {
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

// Play it: the player drops from its start onto the ground, then holds RIGHT and jumps
// whenever a wall stops it. It must land, never fall below the level, never stay stuck,
// and reach the wall at the right end.
TEST_F(LevelCheck, PlayerLandsAtTheStartAndCrossesTheLevel)
{
    ShippedLevelPlay play;
    PlayHarness &harness = play.harness;
    Object &p = harness.player();
    ASSERT_EQ(p.x, PLAYER_START_X_PX);
    ASSERT_EQ(p.y, PLAYER_START_Y_PX);

    harness.settle();
    {
        LevelWorld world;
        EXPECT_EQ(p.vy, 0);
        EXPECT_EQ(p.y + p.h, world.groundTop(p.x + p.w / 2)) << "the start does not land on the ground";
    }

    const int goal = levelWidth - 32 - p.w - 16;
    int bestX = p.x;
    int sinceProgress = 0;
    int jumpFrames = 0;
    int frames = 0;
    for (; frames < CROSSING_FRAME_LIMIT && p.x < goal; ++frames) {
        const FrameRecord r = harness.frame({true, false, jumpFrames > 0});
        jumpFrames = r.wallRight ? JUMP_HOLD_FRAMES : jumpFrames > 0 ? jumpFrames - 1 : 0;
        ASSERT_LE(p.y + p.h, levelHeight) << "fell out of the level at x " << p.x;
        if (p.x > bestX) {
            bestX = p.x;
            sinceProgress = 0;
        } else {
            ASSERT_LT(++sinceProgress, STUCK_FRAME_LIMIT) << "stuck at (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GE(p.x, goal) << "did not cross the level in " << frames << " frames";

    // The right edge wall holds the player.
    harness.runFrames(200, RIGHT_KEY);
    EXPECT_LE(p.x + p.w, levelWidth - 32 + 1);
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
