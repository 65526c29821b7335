// The whole character stays in the picture. The camera stops at the level's top and at
// its ends, so the level itself must keep her inside: the highest floor anyone can reach
// sits low enough that the top of a full-speed jump from it leaves her figure inside the
// level by a margin, and the edge walls are thicker than that margin. Proved from the
// layout (the floors jumps reach from the start) and the jump rules (the game's own
// character jumping in the play harness), for the shipped level and for fixtures.
#include "content/shipped_level.h"
#include "play/level_size.h"
#include "play/player.h"
#include "support/built_data_test.h"
#include "support/level_world.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int RUNWAY_PX = 8192;         // the floor a jump is tried on: room for speed and the jump
constexpr int JUMP_WATCH_FRAMES = 120;  // longer than a jump takes from take-off to landing
constexpr int FIXTURE_GROUND_Y_PX = 1344;
constexpr int FIXTURE_LADDER_X_PX = 320;
constexpr int FIXTURE_RUNG_PX = 85;     // a ladder's ledges, this far apart: less than a jump
constexpr int FIXTURE_LEDGE_W_PX = 64;
constexpr int FIXTURE_LEDGE_H_PX = 24;


// The top row of the character's figure at the top of a jump at full speed from a floor
// whose surface is row floorY.
int jumpTopFrom(DATAFILE *gameData, int floorY)
{
    PlayHarness harness(RUNWAY_PX, DEFAULT_LEVEL_HEIGHT_PX);
    harness.useCharacter(gameData);
    harness.addBlock(0, floorY, RUNWAY_PX, DEFAULT_LEVEL_HEIGHT_PX - floorY);
    Object &p = harness.player();
    p.y = floorY - p.h;
    harness.settle();
    while (p.vx < FULL_SPEED_SUBPX_PER_FRAME)
        harness.frame(RIGHT_KEY);
    harness.frame({true, false, true});
    int top = p.y;
    for (int f = 0; f < JUMP_WATCH_FRAMES; ++f) {
        harness.frame(RIGHT_KEY);
        top = std::min(top, p.y);
    }
    return top;
}

// The highest floor that jumps reach from where the start lands.
struct HighestFloor {
    int y = 0;
    int x = 0;  // its obstacle's left edge
};

HighestFloor highestReachedFloor(const LevelWorld &world)
{
    const std::vector<Floor> floors = floorsOf(world);
    const int start = startFloor(world, floors);
    EXPECT_GE(start, 0) << "nothing to land on under the start";
    if (start < 0)
        return {};
    const std::vector<bool> reached = reachedFrom(floors, start);
    HighestFloor highest{world.h, 0};
    for (size_t i = 0; i < floors.size(); ++i)
        if (reached[i] && floors[i].y < highest.y)
            highest = {floors[i].y, floors[i].o->x};
    return highest;
}

class InPicture : public BuiltDataTest {};

TEST_F(InPicture, TheHighestJumpOfTheShippedLevelKeepsTheFigureInside)
{
    ShippedWorld shipped(gameData());
    const HighestFloor highest = highestReachedFloor(shipped.world);
    const int top = jumpTopFrom(gameData(), highest.y);
    EXPECT_GE(top, FIGURE_MARGIN_PX) << "a jump from the floor at row " << highest.y << " (obstacle at x "
                                     << highest.x << ") lifts the figure to row " << top;
}

// Both ends are walled across a width wider than the margin, from the level's top down to
// the ground, so nothing of the figure reaches within the margin of either side.
TEST_F(InPicture, TheEdgeWallsHoldTheFigureInsideTheSides)
{
    static_assert(EDGE_WALL_PX >= FIGURE_MARGIN_PX, "an edge wall thinner than the margin");
    ShippedWorld shipped(gameData());
    const LevelWorld &world = shipped.world;
    for (int i = 0; i < EDGE_WALL_PX; ++i)
        for (int x : {i, world.w - 1 - i})
            for (int y = 0; y < world.groundTop(x); ++y)
                ASSERT_TRUE(world.at(x, y)) << "the edge wall is open at column " << x << ", row " << y;
}

// A fixture level: ground, and a ladder of ledges up from it whose last ledge is planted
// at the given row. The check passes while that row leaves room for a jump and the
// figure and the margin above it, and fails from one row higher.
TEST_F(InPicture, APlantedFloorTooHighFailsTheCheck)
{
    const int figureAndRisePx = FIXTURE_GROUND_Y_PX - jumpTopFrom(gameData(), FIXTURE_GROUND_Y_PX);
    const int lowestSafeRow = FIGURE_MARGIN_PX + figureAndRisePx;
    struct Case {
        int plantedY;
        bool inside;
    };
    for (const Case c : {Case{lowestSafeRow, true}, Case{lowestSafeRow - 1, false}, Case{40, false}}) {
        PlayHarness level(RUNWAY_PX, DEFAULT_LEVEL_HEIGHT_PX);
        level.addBlock(0, FIXTURE_GROUND_Y_PX, RUNWAY_PX, DEFAULT_LEVEL_HEIGHT_PX - FIXTURE_GROUND_Y_PX);
        for (int y = FIXTURE_GROUND_Y_PX - FIXTURE_RUNG_PX; y > c.plantedY; y -= FIXTURE_RUNG_PX)
            level.addBlock(FIXTURE_LADDER_X_PX, y, FIXTURE_LEDGE_W_PX, FIXTURE_LEDGE_H_PX);
        level.addBlock(FIXTURE_LADDER_X_PX + FIXTURE_LEDGE_W_PX, c.plantedY, FIXTURE_LEDGE_W_PX, FIXTURE_LEDGE_H_PX);
        const LevelWorld world(level.run.obstacleList, RUNWAY_PX, DEFAULT_LEVEL_HEIGHT_PX);
        const HighestFloor highest = highestReachedFloor(world);
        EXPECT_EQ(highest.y, c.plantedY) << "the planted floor is out of reach";
        EXPECT_EQ(jumpTopFrom(gameData(), highest.y) >= FIGURE_MARGIN_PX, c.inside) << "planted at row " << c.plantedY;
    }
}

} // namespace
