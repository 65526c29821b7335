// A way on that a player can see: wherever a wall or a tower stands on a floor higher than
// a jump, the way past it (a ledge, a step, a ladder of ledges) begins within one screen
// before it, so it is in view when the player reaches the wall. Every floor the start
// reaches is tried; the walls that block and where their way on starts are printed.
#include "content/shipped_level.h"
#include "play/dimensions.h"
#include "play/level_size.h"
#include "play/player.h"
#include "support/built_data_test.h"
#include "support/level_world.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int WAY_ON_VIEW_PX = SCREEN_WIDTH_PX;  // the way past a wall begins this close before it
constexpr int SLOPE_STEP_PX = 16;                // a floor's middle lies this far from its end on a slope


// A wall's left face rising from a floor more than a jump: the player walking right
// along the floor is stopped at column x.
struct BlockingWall {
    int x;
    int floorY;
    int top;
    int floor;  // index into the floors
};

std::vector<BlockingWall> blockingWalls(const LevelWorld &world, const std::vector<Floor> &floors,
                                        const std::vector<bool> &reached)
{
    std::vector<BlockingWall> walls;
    for (size_t i = 0; i < floors.size(); ++i) {
        const Object *o = floors[i].o;
        const int x = o->x + o->w;  // the column right of the floor
        if (!reached[i] || x >= world.w - EDGE_WALL_PX)
            continue;
        // the floor's own right column, a slope step below or above its middle
        for (int yf = floors[i].y - SLOPE_STEP_PX; yf <= floors[i].y + SLOPE_STEP_PX; ++yf) {
            if (!world.at(x - 1, yf) || world.at(x - 1, yf - 1) || !world.at(x, yf - 1))
                continue;
            int top = yf - 1;
            while (top > 0 && world.at(x, top - 1))
                --top;
            if (yf - top > JUMP_RISE_PX)
                walls.push_back({x, yf, top, static_cast<int>(i)});
            break;
        }
    }
    return walls;
}

// The first floor of the way past the wall that keeps to the floors from one screen
// before it on, or -1 when no such way leads onto the wall or beyond it, no lower than the
// floor in front of it (dropping to a lower route is not a way past).
int wayOnStart(const LevelWorld &world, const std::vector<Floor> &floors, const BlockingWall &wall)
{
    auto inView = [&](const Floor &f) {
        return f.o->x + f.o->w > wall.x - WAY_ON_VIEW_PX && f.o->x < wall.x + WAY_ON_VIEW_PX;
    };
    std::map<int, int> cameFrom{{wall.floor, -1}};
    std::vector<int> queue{wall.floor};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int a = queue[head];
        const Floor &at = floors[static_cast<size_t>(a)];
        if (at.o->x >= wall.x && at.y <= wall.floorY) {  // on or beyond the wall, no lower than before it
            int first = a;
            while (cameFrom[first] != wall.floor)
                first = cameFrom[first];
            return first;
        }
        for (size_t b = 0; b < floors.size(); ++b)
            if (inView(floors[b]) && !cameFrom.count(static_cast<int>(b)) &&
                canMove(world, floors[static_cast<size_t>(a)], floors[b])) {
                cameFrom[static_cast<int>(b)] = a;
                queue.push_back(static_cast<int>(b));
            }
    }
    return -1;
}

// Each wall a jump does not clear, from a floor the start reaches, with the first floor of
// its way on (-1 when there is none in view).
std::vector<std::pair<BlockingWall, int>> wallsAndWaysOn(const LevelWorld &world)
{
    const std::vector<Floor> floors = floorsOf(world);
    const int start = startFloor(world, floors);
    EXPECT_GE(start, 0) << "nothing to land on under the start";
    std::vector<std::pair<BlockingWall, int>> found;
    if (start < 0)
        return found;
    for (const BlockingWall &w : blockingWalls(world, floors, reachedFrom(floors, start)))
        found.push_back({w, wayOnStart(world, floors, w)});
    return found;
}

class ShippedWayOn : public BuiltDataTest {};

TEST_F(ShippedWayOn, EveryBlockingWallOfTheShippedLevelHasItsWayOnWithinAScreenBeforeIt)
{
    ShippedWorld shipped(gameData());
    const std::vector<Floor> floors = floorsOf(shipped.world);
    const auto walls = wallsAndWaysOn(shipped.world);
    EXPECT_GE(walls.size(), 10u) << "the level has walls that a jump does not clear";
    std::map<int, std::pair<BlockingWall, int>> lowestByWall;  // by column: the way on from its lowest floor
    for (const auto &[w, first] : walls) {
        if (first < 0)
            ADD_FAILURE() << "the wall at x " << w.x << " (rows " << w.top << "-" << w.floorY
                          << ") has no way past it from the floor before it within " << WAY_ON_VIEW_PX << " px";
        else if (!lowestByWall.count(w.x) || lowestByWall[w.x].first.floorY < w.floorY)
            lowestByWall[w.x] = {w, first};
    }
    for (const auto &[x, found] : lowestByWall) {
        const Floor &f = floors[static_cast<size_t>(found.second)];
        std::printf("wall at x %5d, rows %4d-%4d: way on from the floor at x %d-%d, y %d\n", x, found.first.top,
                    found.first.floorY, f.o->x, f.o->x + f.o->w, f.y);
    }
}

// A fixture: ground, a wall twice a jump high, and a ladder of two ledges up to its top.
// With the ladder just before the wall the way on is found; a screen and more before it,
// the wall has none in view, though a player could still walk back to it.
TEST(WayOn, ALadderMoreThanAScreenBeforeTheWallIsNoWayOn)
{
    constexpr int GROUND_Y = 1344, GROUND_PIECE_W = 32, WALL_X = 1600, WALL_H = 2 * JUMP_RISE_PX, RUNG = 85, LEDGE_W = 64, LEDGE_H = 24;
    struct Case {
        int ladderRightPx;  // how far before the wall the ladder ends
        bool wayOn;
    };
    for (const Case c : {Case{0, true}, Case{WAY_ON_VIEW_PX - LEDGE_W - GROUND_PIECE_W, true}, Case{WAY_ON_VIEW_PX + 200, false}}) {
        PlayHarness level(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        for (int x = 0; x < DEFAULT_LEVEL_WIDTH_PX; x += GROUND_PIECE_W)  // in pieces, as the level lays it
            level.addBlock(x, GROUND_Y, GROUND_PIECE_W, DEFAULT_LEVEL_HEIGHT_PX - GROUND_Y);
        level.addBlock(WALL_X, GROUND_Y - WALL_H, GROUND_PIECE_W, WALL_H);
        const int ladderX = WALL_X - c.ladderRightPx - LEDGE_W;
        level.addBlock(ladderX, GROUND_Y - RUNG, LEDGE_W, LEDGE_H);
        level.addBlock(ladderX, GROUND_Y - 2 * RUNG, LEDGE_W, LEDGE_H);
        if (c.ladderRightPx > 0)  // a walkway from the ladder's top to the wall
            level.addBlock(ladderX + LEDGE_W, GROUND_Y - 2 * RUNG, WALL_X - ladderX - LEDGE_W, LEDGE_H);
        const LevelWorld world(level.run.obstacleList, DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        const auto walls = wallsAndWaysOn(world);
        int fromGround = 0;
        for (const auto &[wall, first] : walls) {
            EXPECT_EQ(wall.x, WALL_X);
            if (wall.floorY == GROUND_Y) {
                ++fromGround;
                EXPECT_EQ(first >= 0, c.wayOn) << "ladder ending " << c.ladderRightPx << " px before the wall";
            }
        }
        EXPECT_EQ(fromGround, 1);
    }
}

} // namespace
