/*
 * Turns an obstacle list into a map of solid pixels plus the solid runs of each column, then
 * reasons about jumps on top of it. floorsOf picks standing places from the map, startFloor finds
 * the one under the player's start, and withinJump and canMove decide whether one floor leads to
 * another. reachedFrom spreads withinJump over all floors. ShippedWorld reads the level of a
 * datafile first and then builds the same map from it.
 */
#include "support/level_world.h"

#include "data/level_reader.h"
#include "data/slots.h"
#include "play/level_size.h"
#include "play/object_list.h"
#include "play/player.h"

#include <allegro.h>

#include <algorithm>
#include <cstdlib>

LevelWorld::LevelWorld(const Object *obstacles, int levelW, int levelH) : sentinel(obstacles), w(levelW), h(levelH)
{
    solid.assign(static_cast<size_t>(w) * h, 0);
    // The head of the list is a sentinel without a picture, so the walk starts at its next node.
    for (const Object *o = sentinel->next; o; o = o->next) {
        BITMAP *pic = o->cur->bitmap;
        for (int r = 0; r < o->h; ++r)
            for (int c = 0; c < o->w; ++c) {
                const int x = o->x + c;
                const int y = o->y + r;
                // Rows are read as raw 16-bit pixels, so each picture must be a 15-bit memory
                // bitmap of at least the obstacle's w x h.
                const auto px = reinterpret_cast<uint16_t *>(pic->line[r])[c];
                // Mask-coloured pixels are transparent and stay open; parts of an obstacle outside
                // the level are clipped.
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

bool LevelWorld::clear(int x0, int x1, int y0, int y1) const
{
    // Columns outside the level are left out and so count as clear. Both ranges are half-open: a
    // run {10, 20} blocks rows [5, 11) but not [5, 10).
    for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
        for (const auto &[first, end] : runs[static_cast<size_t>(x)])
            if (first < y1 && y0 < end)
                return false;
    return true;
}

// The runs of a column are stored from the top down, so the front one is the highest; x must lie
// inside the level.
int LevelWorld::firstSolid(int x) const
{
    const auto &column = runs[static_cast<size_t>(x)];
    return column.empty() ? h : column.front().first;
}

int LevelWorld::groundTop(int x) const
{
    int y = h - 1;
    while (y > 0 && at(x, y - 1))
        --y;
    return y;
}

std::vector<Floor> floorsOf(const LevelWorld &world)
{
    std::vector<Floor> floors;
    for (const Object *o = world.sentinel->next; o; o = o->next) {
        // Only the middle column is examined, so an obstacle gives at most one floor, and one with
        // a hole there gives none.
        const int mid = o->x + o->w / 2;
        int y = std::max(o->y, 0);
        while (y < o->y + o->h && !world.at(mid, y))
            ++y;
        if (y == o->y + o->h || y == 0 || world.at(mid, y - 1))
            continue;  // nothing to stand on at its middle, covered by something else, or above the level
        // A ledge needs an open pixel inside the level directly below the obstacle's box; a box
        // that ends at the level's bottom is no ledge.
        floors.push_back({o, y, o->y + o->h < world.h && !world.at(mid, o->y + o->h)});
    }
    return floors;
}

namespace {

// Columns between two obstacles, none when they overlap.
int gapBetween(const Object *a, const Object *b)
{
    // With a covering columns 0 to 49 and b starting at 80 the gap is 30; when they overlap both
    // differences are negative and 0 wins.
    return std::max({0, b->x - (a->x + a->w), a->x - (b->x + b->w)});
}

} // namespace

bool withinJump(const Floor &a, const Floor &b)
{
    // From a floor at y 300, a plain floor must lie at 201 or lower on the screen, while a ledge
    // may be at 194, since its extra 7 rows raise the reach to 107.
    const int rise = JUMP_RISE_PX + (b.ledge ? SNAP_ROWS_PX - 1 : 0);
    return gapBetween(a.o, b.o) <= LEDGE_REACH_ACROSS_PX && b.y > a.y - rise;
}

// The air above a up to the top of a jump when b is higher, the air from a's floor down
// to b's when it is lower.
bool canMove(const LevelWorld &world, const Floor &a, const Floor &b)
{
    if (!withinJump(a, b))
        return false;
    // The columns strictly between the obstacles: right edge 50 and left edge 80 give [50, 80).
    // Overlapping obstacles give x0 >= x1, and nothing is checked.
    const int x0 = std::min(a.o->x + a.o->w, b.o->x + b.o->w);
    const int x1 = std::max(a.o->x, b.o->x);
    const bool higher = b.y <= a.y;
    // The player's height is added on top because the head clears that much more than the feet.
    const int top = higher ? a.y - JUMP_RISE_PX - PLAYER_START_H_PX : a.y - PLAYER_START_H_PX;
    const int bottom = higher ? a.y : b.y;
    return x0 >= x1 || world.clear(x0, x1, top, bottom);
}

int startFloor(const LevelWorld &world, const std::vector<Floor> &floors)
{
    const int startMid = PLAYER_START_X_PX + PLAYER_START_W_PX / 2;
    for (size_t i = 0; i < floors.size(); ++i) {
        const Object *o = floors[i].o;
        // The floor's height was measured at the obstacle's own middle, so it must equal the
        // topmost solid row in the start column for the match to hold.
        if (o->x <= startMid && startMid < o->x + o->w && floors[i].y == world.firstSolid(startMid))
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<bool> reachedFrom(const std::vector<Floor> &floors, int from)
{
    std::vector<bool> reached(floors.size(), false);
    std::vector<int> queue{from};
    // `from` must be a valid index, so a -1 from startFloor has to be caught before this call.
    reached[static_cast<size_t>(from)] = true;
    while (!queue.empty()) {
        const Floor &a = floors[static_cast<size_t>(queue.back())];
        queue.pop_back();
        for (size_t b = 0; b < floors.size(); ++b)
            if (!reached[b] && withinJump(a, floors[b])) {
                // Marking a floor when it is queued lets each one enter only once; the order of
                // visits does not affect the result.
                reached[b] = true;
                queue.push_back(static_cast<int>(b));
            }
    }
    return reached;
}

namespace {

Object *readShippedLevel(DATAFILE *gameData, BITMAP **spriteTable)
{
    // Zeroed memory makes the list start out empty. The caller owns the sentinel and the nodes
    // read into it.
    auto *list = static_cast<Object *>(std::calloc(1, sizeof(Object)));
    readLevel(gameData, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, list, spriteTable);
    return list;
}

} // namespace

// levelWidth and levelHeight are the reader's results, set before the world is built.
ShippedWorld::ShippedWorld(DATAFILE *gameData)
    : sentinel(readShippedLevel(gameData, sprites)), world(sentinel, levelWidth, levelHeight)
{
}

// The sentinel was allocated apart from the nodes and is freed apart. The sprites go last, after
// the obstacles that show them; unused table slots are null.
ShippedWorld::~ShippedWorld()
{
    freeObjectList(sentinel);
    std::free(sentinel);
    for (BITMAP *b : sprites)
        if (b)
            destroy_bitmap(b);
}
