#include "play/collision.h"

#include <algorithm>

int snapMargin = 0;

namespace {

// Ground must lie this far inside an obstacle's left and right edges to carry the player.
constexpr int GROUND_EDGE_INSET_COLS = 10;
// After a frame on the ground, how many rows below the feet ground is still looked for.
constexpr int SNAP_MARGIN_ROWS = 16;
// Wall scans leave out this many rows at the top and at the bottom of the player.
constexpr int WALL_SCAN_INSET_ROWS = 10;
// The left-wall probe needs the player to cover this many of the obstacle's last columns.
constexpr int LEFT_WALL_OVERLAP_COLS = 2;

// Box arithmetic is done in 64 bits: obstacles may stand anywhere a 32-bit record
// can put them, and an edge plus a size must not wrap.
struct Box {
    int64_t left, top, width, height;
    int64_t right() const { return left + width; }    // first column past the box
    int64_t bottom() const { return top + height; }   // first row under the box
};

Box boxOf(const Object &o)
{
    return {o.x, o.y, o.w, o.h};
}

int64_t centreColumn(const Object &o)
{
    return int64_t{o.x} + o.w / 2;
}

// Solid pixel of the picture at (row, col) in its own coordinates. Places outside the
// picture are never read and count as empty.
bool solidAt(const BITMAP *picture, int64_t row, int64_t col)
{
    if (row < 0 || col < 0 || row >= picture->h || col >= picture->w)
        return false;
    const auto *pixels = reinterpret_cast<const uint16_t *>(picture->line[row]);
    return !isMaskPixel(pixels[col]);
}

// The obstacle's own box, further limited to its picture, is where pixels may be read.
bool solidInObstacle(const Object &o, int64_t row, int64_t col)
{
    return row < o.h && col < o.w && solidAt(o.cur->bitmap, row, col);
}

// Scans the player's rows, less the insets, in one column of the obstacle's picture.
int probeWall(const Object &player, const Object &obstacle, int64_t column)
{
    const Box p = boxOf(player);
    const Box o = boxOf(obstacle);
    if (!(p.bottom() > o.top + WALL_SCAN_INSET_ROWS + 1 && p.top < o.bottom() - WALL_SCAN_INSET_ROWS))
        return FALSE;
    // Rows above the obstacle's top are tested as its first row; rows past its last
    // row are not in the picture and end the scan.
    const int64_t first = std::max<int64_t>(p.top - o.top + WALL_SCAN_INSET_ROWS, 0);
    const int64_t end = std::min(p.bottom() - o.top - WALL_SCAN_INSET_ROWS, o.height);
    for (int64_t r = first; r < end; ++r)
        if (solidInObstacle(obstacle, r, column))
            return TRUE;
    return FALSE;
}

int groundHit(const Object &player, const Object *obstacle)
{
    const int margin = snapMargin;
    snapMargin = 0;
    if (player.vy < 0)
        return FALSE;
    const Box p = boxOf(player);
    const Box o = boxOf(*obstacle);
    if (!(p.right() > o.left + GROUND_EDGE_INSET_COLS && p.left < o.right() - GROUND_EDGE_INSET_COLS))
        return FALSE;
    const int64_t sample = p.bottom() + margin;
    if (!(sample - 1 >= o.top && sample < o.bottom()))
        return FALSE;
    if (!solidInObstacle(*obstacle, sample - o.top, centreColumn(player) - o.left))
        return FALSE;
    snapMargin = SNAP_MARGIN_ROWS;
    return TRUE;
}

int supportHit(const Object &player, const Object *obstacle)
{
    const Box p = boxOf(player);
    const Box o = boxOf(*obstacle);
    if (!(p.right() > o.left && p.left < o.right()))
        return FALSE;
    if (!(o.top <= p.bottom() && p.bottom() < o.bottom()))
        return FALSE;
    return solidInObstacle(*obstacle, p.bottom() - o.top, centreColumn(player) - o.left) ? TRUE : FALSE;
}

int rightWallHit(const Object &player, const Object *obstacle)
{
    const Box p = boxOf(player);
    const Box o = boxOf(*obstacle);
    if (!(p.right() >= o.left + 1 && p.left < o.left))
        return FALSE;
    return probeWall(player, *obstacle, 0);
}

int leftWallHit(const Object &player, const Object *obstacle)
{
    const Box p = boxOf(player);
    const Box o = boxOf(*obstacle);
    if (!(p.left <= o.right() - LEFT_WALL_OVERLAP_COLS && p.right() > o.right()))
        return FALSE;
    return probeWall(player, *obstacle, o.width - 1);
}

// The walkers test the player in place, against each obstacle in turn.
template <int (*hit)(const Object &, const Object *)>
Object *findFirst(const Object &player, const Object *sentinel)
{
    for (Object *o = sentinel->next; o; o = o->next)
        if (hit(player, o))
            return o;
    return nullptr;
}

} // namespace

int isMaskPixel(uint16_t pixel)
{
    return (getr15(pixel) == 255 && getg15(pixel) == 0 && getb15(pixel) == 255) ? TRUE : FALSE;
}

Object *findGround(Object player, const Object *sentinel)
{
    return findFirst<groundHit>(player, sentinel);
}

Object *findSupport(Object player, const Object *sentinel)
{
    return findFirst<supportHit>(player, sentinel);
}

Object *findRightWall(Object player, const Object *sentinel)
{
    return findFirst<rightWallHit>(player, sentinel);
}

Object *findLeftWall(Object player, const Object *sentinel)
{
    return findFirst<leftWallHit>(player, sentinel);
}

int surfaceY(Object object, int column)
{
    for (int r = 0; r < object.h; ++r)
        if (solidInObstacle(object, r, column))
            return object.y + r;
    return -1;
}
