#pragma once
// A level as the rules of play see it: which level pixels its obstacles make solid, the
// floors a player can stand on, and which floors a jump joins. The level checks build it
// from the shipped level or from a small fixture of their own.
#include "play/dimensions.h"
#include "play/object.h"

#include <allegro.h>

#include <cstdint>
#include <utility>
#include <vector>

constexpr int JUMP_RISE_PX = 100;          // the feet rise this far above the take-off ground
constexpr int SNAP_ROWS_PX = 8;            // rows of every ledge solid across: a jump ending in them lands
constexpr int LEDGE_REACH_ACROSS_PX = 96;  // how far beside a ledge a take-off may stand

// The solid pixels of an obstacle list; the list stays its owner's.
struct LevelWorld {
    const Object *sentinel = nullptr;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> solid;  // w x h, row by row
    std::vector<std::vector<std::pair<int, int>>> runs;  // per column, solid rows [first, end)

    LevelWorld(const Object *obstacles, int levelW, int levelH);

    bool at(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h && solid[static_cast<size_t>(y) * w + x]; }
    // Nothing solid in columns [x0, x1) between rows [y0, y1).
    bool clear(int x0, int x1, int y0, int y1) const;
    // The first solid row from the top in column x, or h.
    int firstSolid(int x) const;
    // The top row of the lowest solid run in column x: the ground.
    int groundTop(int x) const;
};

// A place to stand: an obstacle's floor at its middle column, when nothing else covers
// it there. A ledge has air under it.
struct Floor {
    const Object *o;
    int y;
    bool ledge;
};

std::vector<Floor> floorsOf(const LevelWorld &world);

// A jump from floor a lands on b: b is less than a jump higher, or anywhere lower; or b is
// a ledge the jump rises into from below, whose solid rows the feet end in.
bool withinJump(const Floor &a, const Floor &b);

// withinJump, and nothing in the columns between them stops the player on the way.
bool canMove(const LevelWorld &world, const Floor &a, const Floor &b);

// The floor the start drops onto, as an index into `floors`; -1 when there is none.
int startFloor(const LevelWorld &world, const std::vector<Floor> &floors);

// Which floors jumps reach from floor `from` (withinJump, nothing in the way checked).
std::vector<bool> reachedFrom(const std::vector<Floor> &floors, int from);

// The level of a loaded krv.dat, read as the game reads it, and its solid pixels.
struct ShippedWorld {
    BITMAP *sprites[SPRITE_TABLE_SIZE] = {};  // before the list, which is read into it
    Object *sentinel;
    LevelWorld world;

    explicit ShippedWorld(DATAFILE *gameData);
    ~ShippedWorld();
    ShippedWorld(const ShippedWorld &) = delete;
    ShippedWorld &operator=(const ShippedWorld &) = delete;
};
