// Pixel collision: the mask test, the four probes, the walkers and the column scan.
#include "play/collision.h"
#include "play/object_list.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int SOLID = 0x03E0;

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useAllegroWithoutScreen();
        snapMargin = 0;
        sentinel.next = nullptr;
    }
    void TearDown() override
    {
        freeObjectList(&sentinel);
        for (BITMAP *b : pictures)
            destroy_bitmap(b);
    }

    // An obstacle whose picture is all mask colour; paint() makes parts of it solid.
    Object *obstacle(int x, int y, int w, int h, int colour = MASK_COLOR_15)
    {
        BITMAP *picture = create_bitmap_ex(15, w, h);
        clear_to_color(picture, colour);
        pictures.push_back(picture);
        Object *o = newObstacle(picture, x, y, 0, 0, 0);
        appendObject(&sentinel, o);
        return o;
    }
    static void paint(Object *o, int col, int row, int colour = SOLID)
    {
        putpixel(o->cur->bitmap, col, row, colour);
    }
    static Object player(int x, int y, int w = 32, int h = 42, int vy = 0)
    {
        Object p{};
        p.x = x;
        p.y = y;
        p.w = w;
        p.h = h;
        p.vy = vy;
        return p;
    }
    // TRUE when the walker `find` hits `o` alone: it walks a list that holds only `o`.
    static int probe(Object *(*find)(Object, const Object *), Object p, Object *o)
    {
        Object *after = o->next;
        o->next = nullptr;
        Object alone{};
        alone.next = o;
        const bool hit = find(p, &alone) == o;
        o->next = after;
        return hit ? TRUE : FALSE;
    }

    Object sentinel{};
    std::vector<BITMAP *> pictures;
};

TEST_F(CollisionTest, MaskTestAcceptsOnlyExactMagicPink)
{
    EXPECT_EQ(isMaskPixel(static_cast<uint16_t>(makecol15(255, 0, 255))), TRUE);
    EXPECT_EQ(isMaskPixel(0x7C1F), TRUE);
    // Blue 30, red 30, green 1, and black are all solid.
    for (uint16_t nearPink : {uint16_t{0x7C1E}, uint16_t{0x781F}, uint16_t{0x7C3F}, uint16_t{0}})
        EXPECT_EQ(isMaskPixel(nearPink), FALSE) << std::hex << nearPink;
}

TEST_F(CollisionTest, GroundProbeAdmitsTheFeetLineFromTheSecondRowToTheLast)
{
    Object *o = obstacle(100, 200, 100, 30, SOLID);
    struct Case { int foot; int hit; };
    for (const Case c : {Case{199, FALSE}, Case{200, FALSE}, Case{201, TRUE}, Case{229, TRUE}, Case{230, FALSE}}) {
        snapMargin = 0;
        EXPECT_EQ(probe(findGround, player(134, c.foot - 42), o), c.hit) << "foot " << c.foot;
        EXPECT_EQ(snapMargin, c.hit ? 16 : 0);
    }
}

TEST_F(CollisionTest, GroundProbeLeavesOutTheOuterTenColumnsAndNeedsTheCentreInThePicture)
{
    Object *o = obstacle(100, 200, 100, 30, SOLID);
    struct Case { int x; int w; int hit; };
    const Case cases[] = {
        {108, 2, FALSE},  // right edge on O.x + 10
        {109, 2, TRUE},
        {189, 2, TRUE},
        {190, 2, FALSE},  // left edge on O.x + O.w - 10
        {55, 60, FALSE},  // columns admit it, but the centre column lies left of the picture
        {175, 60, FALSE}, // and here right of it
    };
    for (const Case c : cases) {
        snapMargin = 16;
        EXPECT_EQ(probe(findGround, player(c.x, 160, c.w), o), c.hit) << "x " << c.x << " w " << c.w;
        EXPECT_EQ(snapMargin, c.hit ? 16 : 0);
    }
}

TEST_F(CollisionTest, SnapMarginReachesSixteenRowsDeeperAfterAHit)
{
    Object *o = obstacle(100, 200, 100, 30);
    paint(o, 50, 1);   // under the centre column of a player at x 134
    snapMargin = 16;
    EXPECT_EQ(probe(findGround, player(134, 200 - 15 - 42), o), TRUE);
    EXPECT_EQ(snapMargin, 16);
    EXPECT_EQ(probe(findGround, player(134, 200 - 16 - 42), o), FALSE);
    EXPECT_EQ(snapMargin, 0);
    // Cleared, the same place that hit now misses.
    EXPECT_EQ(probe(findGround, player(134, 200 - 15 - 42), o), FALSE);
}

TEST_F(CollisionTest, RisingPlayerIsNeverGroundedAndClearsTheMargin)
{
    Object *o = obstacle(100, 200, 100, 30, SOLID);
    snapMargin = 16;
    EXPECT_EQ(probe(findGround, player(134, 170, 32, 42, -1), o), FALSE);
    EXPECT_EQ(snapMargin, 0);
    EXPECT_EQ(probe(findGround, player(134, 170, 32, 42, 0), o), TRUE);
}

TEST_F(CollisionTest, MarginServesOnlyTheFirstObstacleOfAWalk)
{
    obstacle(500, 200, 100, 30, SOLID);           // far to the right: misses, clears the margin
    Object *near = obstacle(100, 204, 100, 30, SOLID);
    const Object p = player(134, 200 - 42);     // feet 4 rows above the second obstacle
    snapMargin = 16;
    EXPECT_EQ(findGround(p, &sentinel), nullptr);
    EXPECT_EQ(snapMargin, 0);
    // Moved to the front of the list, the same obstacle is caught.
    Object *far = sentinel.next;
    sentinel.next = near;
    near->next = far;
    far->next = nullptr;
    snapMargin = 16;
    EXPECT_EQ(findGround(p, &sentinel), near);
}

TEST_F(CollisionTest, SupportReadsTheRowUnderTheFeetIncludingTheTopRow)
{
    Object *o = obstacle(100, 200, 100, 30);
    paint(o, 50, 0);
    const Object onTop = player(134, 200 - 42);
    EXPECT_EQ(probe(findSupport, onTop, o), TRUE);
    EXPECT_EQ(probe(findGround, onTop, o), FALSE);   // margin 0: the top edge is not admitted
    EXPECT_EQ(probe(findSupport, player(135, 200 - 42), o), FALSE);   // other column, mask
    EXPECT_EQ(probe(findSupport, player(134, 200 - 43), o), FALSE);   // one row above
    // One column in common, centre outside the picture: nothing is read, no support.
    Object *solid = obstacle(300, 200, 100, 30, SOLID);
    EXPECT_EQ(probe(findSupport, player(269, 158), solid), FALSE);
    EXPECT_EQ(probe(findSupport, player(284, 158), solid), TRUE);
    EXPECT_EQ(probe(findSupport, player(399, 158), solid), FALSE);   // centre at 415
}

TEST_F(CollisionTest, WallProbesAdmitOneColumnOnTheRightAndTwoOnTheLeft)
{
    Object *o = obstacle(200, 100, 40, 100, SOLID);
    struct Case { int x; int right; int left; };
    const Case cases[] = {
        {200 - 32, FALSE, FALSE},      // right edge on O.x
        {200 - 31, TRUE, FALSE},       // one column over
        {199, TRUE, FALSE},
        {200, FALSE, FALSE},           // not left of the obstacle, not past its end
        {240 - 2, FALSE, TRUE},        // two columns inside its last
        {240 - 1, FALSE, FALSE},       // on its last column
    };
    for (const Case c : cases) {
        EXPECT_EQ(probe(findRightWall, player(c.x, 120), o), c.right) << "x " << c.x;
        EXPECT_EQ(probe(findLeftWall, player(c.x, 120), o), c.left) << "x " << c.x;
    }
}

TEST_F(CollisionTest, WallScanSkipsTheTopAndBottomTenRowsOfThePlayer)
{
    Object *o = obstacle(200, 100, 40, 100);
    const int top = 120;   // player rows 120..161, scanned 130..151
    for (int row : {top + 10, top + 31}) {
        Object *wall = obstacle(200, 100, 40, 100);
        paint(wall, 0, row - 100);
        paint(wall, 39, row - 100);
        EXPECT_EQ(probe(findRightWall, player(180, top), wall), TRUE) << row;
        EXPECT_EQ(probe(findLeftWall, player(230, top), wall), TRUE) << row;
    }
    for (int row : {top + 9, top + 32}) {
        paint(o, 0, row - 100);
        paint(o, 39, row - 100);
    }
    EXPECT_EQ(probe(findRightWall, player(180, top), o), FALSE);
    EXPECT_EQ(probe(findLeftWall, player(230, top), o), FALSE);
    // A player 20 rows tall has nothing to scan, even against a solid wall.
    Object *solid = obstacle(400, 100, 40, 100, SOLID);
    EXPECT_EQ(probe(findRightWall, player(380, 120, 32, 20), solid), FALSE);
    EXPECT_EQ(probe(findRightWall, player(380, 120, 32, 21), solid), TRUE);
}

TEST_F(CollisionTest, WallScanTestsTheTopRowForRowsAboveAndStopsAtTheLastRow)
{
    Object *topOnly = obstacle(200, 100, 40, 50);
    paint(topOnly, 0, 0);
    EXPECT_EQ(probe(findRightWall, player(180, 80), topOnly), TRUE);   // scan starts 10 rows above the top
    EXPECT_EQ(probe(findLeftWall, player(230, 80), topOnly), FALSE);   // its right column is empty
    Object *lastOnly = obstacle(400, 100, 40, 50);
    paint(lastOnly, 0, 49);
    // Scan rows run to 100 + 50 + 30, far past the last row: it is read, nothing under it.
    EXPECT_EQ(probe(findRightWall, player(380, 128, 32, 62), lastOnly), TRUE);
    Object *empty = obstacle(600, 100, 40, 50);
    EXPECT_EQ(probe(findRightWall, player(580, 128, 32, 62), empty), FALSE);
    EXPECT_EQ(probe(findLeftWall, player(630, 128, 32, 62), empty), FALSE);
}

TEST_F(CollisionTest, WalkersAnswerTheFirstHitInListOrder)
{
    const Object p = player(134, 158);
    EXPECT_EQ(findSupport(p, &sentinel), nullptr);
    EXPECT_EQ(findGround(p, &sentinel), nullptr);
    EXPECT_EQ(findRightWall(p, &sentinel), nullptr);
    EXPECT_EQ(findLeftWall(p, &sentinel), nullptr);
    obstacle(1000, 200, 100, 30, SOLID);   // hit by nothing
    Object *first = obstacle(100, 200, 100, 30, SOLID);
    obstacle(120, 200, 100, 30, SOLID);
    EXPECT_EQ(findSupport(p, &sentinel), first);
    Object *rightWall = obstacle(160, 150, 40, 60, SOLID);
    obstacle(150, 150, 40, 60, SOLID);
    EXPECT_EQ(findRightWall(p, &sentinel), rightWall);
    Object *leftWall = obstacle(100, 150, 40, 60, SOLID);
    obstacle(110, 150, 40, 60, SOLID);
    EXPECT_EQ(findLeftWall(p, &sentinel), leftWall);
}

TEST_F(CollisionTest, SurfaceYFindsTheTopSolidRowOfAColumn)
{
    Object *o = obstacle(100, 200, 10, 30);
    paint(o, 0, 0);
    paint(o, 3, 17);
    paint(o, 3, 25);
    EXPECT_EQ(surfaceY(*o, 0), 200);
    EXPECT_EQ(surfaceY(*o, 3), 217);
    EXPECT_EQ(surfaceY(*o, 5), -1);
    EXPECT_EQ(surfaceY(*o, -1), -1);   // columns outside the picture hold nothing
    EXPECT_EQ(surfaceY(*o, 10), -1);
    Object flat = *o;
    flat.h = 0;
    EXPECT_EQ(surfaceY(flat, 0), -1);
}

} // namespace
