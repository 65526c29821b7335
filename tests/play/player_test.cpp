// Player control through whole frames: speeds, friction, jumps, landing, ground
// following and walls, on small hand-built levels.
#include "play/play_bounds.h"
#include "play/player.h"
#include "support/play_harness.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr int LEVEL_W = 20000;
constexpr int LEVEL_H = 1536;
constexpr int FLOOR_Y = 300;
constexpr int STANDING_Y = FLOOR_Y - PLAYER_HEIGHT_PX;

// A level with one long floor; the player falls onto it and stands still.
struct FloorLevel : PlayHarness {
    // The block and the start column must be set before settle(), since that call runs the fall to
    // the floor.
    explicit FloorLevel(int startX = PLAYER_START_X_PX) : PlayHarness(LEVEL_W, LEVEL_H)
    {
        addBlock(0, FLOOR_Y, LEVEL_W, 100);
        player().x = startX;
        settle();
    }
};

TEST(PlayerRun, FromRestTheSpeedBuildsUpToTheFullSpeedCycle)
{
    FloorLevel level;
    ASSERT_EQ(level.player().y, STANDING_Y);
    const int x0 = level.player().x;
    const std::vector<FrameRecord> f = level.runFrames(70, RIGHT_KEY);
    for (int n = 1; n <= 53; ++n)
        ASSERT_EQ(f[n - 1].vx, 3 * n) << "frame " << n;
    EXPECT_EQ(f[2].x, x0);   // 9 twelfths: no whole pixel yet
    EXPECT_EQ(f[3].x, x0 + 1);
    EXPECT_EQ(f[48].state, STOPPED);
    EXPECT_EQ(f[49].vx, 150);
    EXPECT_EQ(f[49].state, RUNNING);
    // Below 160 the held key adds 3; from 160 on the speed loses 2 instead. So 159 goes to 162,
    // 160, 158, then 161, 159 and round again.
    const int cycle[] = {162, 160, 158, 161, 159};
    for (int n = 54; n <= 70; ++n) {
        EXPECT_EQ(f[n - 1].vx, cycle[(n - 54) % 5]) << "frame " << n;
        // Speed counts twelfths of a pixel and the fraction is dropped, so 158 and 162 both give
        // 13.
        EXPECT_EQ(f[n - 1].x - f[n - 2].x, 13) << "frame " << n;
    }
    EXPECT_EQ(f.back().facingLeft, 0);
    EXPECT_EQ(f.back().y, STANDING_Y);
}

TEST(PlayerRun, LeftIsTheMirrorImage)
{
    FloorLevel level(5000);
    const std::vector<FrameRecord> f = level.runFrames(63, LEFT_KEY);
    EXPECT_EQ(f[0].vx, -3);
    EXPECT_EQ(f[0].facingLeft, 1);
    const int cycle[] = {-162, -160, -158, -161, -159};
    for (int n = 54; n <= 63; ++n)
        EXPECT_EQ(f[n - 1].vx, cycle[(n - 54) % 5]) << "frame " << n;
    EXPECT_EQ(f[49].state, RUNNING);
}

// At 2 a frame, 150 reaches 0 after 75 frames and 159 reaches 1 after 79. From -159 the speed
// comes to -1 after 79 frames and the next step carries it to 1, where it stays, so 100 frames are
// enough for each case.
TEST(PlayerRun, ReleasedSpeedFallsByTwoToZeroOrToOne)
{
    struct Case { FrameKeys keys; int frames; int released; int end; };
    const Case cases[] = {
        {RIGHT_KEY, 50, 150, 0},
        {RIGHT_KEY, 53, 159, 1},
        {LEFT_KEY, 50, -150, 0},
        {LEFT_KEY, 53, -159, 1},   // odd speeds of either sign end at +1
    };
    for (const Case c : cases) {
        FloorLevel level(5000);
        ASSERT_EQ(level.runFrames(c.frames, c.keys).back().vx, c.released);
        const std::vector<FrameRecord> f = level.runFrames(100, NO_KEYS);
        const int step = c.released > 0 ? -2 : 2;
        EXPECT_EQ(f[0].vx, c.released + step);
        EXPECT_EQ(f[1].vx, c.released + 2 * step);
        EXPECT_EQ(f.back().vx, c.end) << c.released;
        EXPECT_EQ(f.back().state, STOPPED);
        EXPECT_EQ(f.back().x, f[f.size() - 2].x);   // a speed of 1 moves nothing
    }
}

TEST(PlayerRun, BothKeysHeldCancelAndFaceLeft)
{
    FloorLevel level;
    const FrameRecord r = level.runFrames(10, FrameKeys{true, true, false}).back();
    EXPECT_EQ(r.vx, 0);
    EXPECT_EQ(r.x, PLAYER_START_X_PX);
    EXPECT_EQ(r.facingLeft, 1);
}

TEST(PlayerRun, TheLevelsLeftEndStopsThePlayerInTheSameFrame)
{
    FloorLevel level(20);
    const std::vector<FrameRecord> f = level.runFrames(40, LEFT_KEY);
    int firstAtZero = -1;
    for (size_t i = 0; i < f.size() && firstAtZero < 0; ++i)
        if (f[i].x == 0)
            firstAtZero = static_cast<int>(i);
    ASSERT_GE(firstAtZero, 0);
    EXPECT_EQ(f[firstAtZero].vx, 0);
    // The first frame moves less than a pixel from x 20, so firstAtZero is at least 1 and this
    // index stays in range.
    EXPECT_GT(f[firstAtZero - 1].x, 0);
    EXPECT_LT(f[firstAtZero - 1].x + f[firstAtZero].vx, 20);
    for (size_t i = firstAtZero; i < f.size(); ++i)
        EXPECT_EQ(f[i].x, 0);
}

TEST(PlayerJump, ArcRisesOneHundredPixelsHoversFiveFramesAndFalls)
{
    FloorLevel level;
    const FrameRecord press = level.frame(JUMP_KEY);
    EXPECT_EQ(press.vy, -100);
    EXPECT_EQ(press.jumpActive, 1);
    EXPECT_EQ(press.state, STOPPED);   // the animation follows a frame later
    EXPECT_EQ(press.y, STANDING_Y);
    // f[k] is k + 1 frames after the press and has speed -100 + 4k until the landing. The moves of
    // the first 23 frames, 8, 8, 7, 7, 7 and so on down to 1, 1, 1, add up to 100 pixels.
    const std::vector<FrameRecord> f = level.runFrames(60, NO_KEYS);
    EXPECT_EQ(f[0].y, STANDING_Y - 8);   // no gravity yet: it still stood on the floor
    EXPECT_EQ(f[0].vy, -100);
    EXPECT_EQ(f[0].state, JUMPING);
    EXPECT_EQ(f[1].vy, -96);
    EXPECT_EQ(f[22].y, STANDING_Y - 100);
    EXPECT_LT(f[21].y, f[20].y);
    // The speeds here are -8, -4, 0, 4 and 8, all short of the 12 that make a pixel.
    for (int n = 24; n <= 28; ++n)
        EXPECT_EQ(f[n - 1].y, STANDING_Y - 100) << "frame " << n;
    EXPECT_EQ(f[24].jumpActive, 1);
    EXPECT_EQ(f[25].vy, 0);
    EXPECT_EQ(f[25].jumpActive, 0);
    EXPECT_GT(f[28].y, STANDING_Y - 100);
    // Down again: the first frame on the floor ends the jump standing.
    int landed = -1;
    // The search starts past the top of the arc, because f[25] has vy 0 as well and would be taken
    // for the landing.
    for (size_t i = 28; i < f.size() && landed < 0; ++i)
        if (f[i].vy == 0)
            landed = static_cast<int>(i);
    ASSERT_GE(landed, 0);
    EXPECT_EQ(f[landed].y, STANDING_Y);
    EXPECT_EQ(f[landed].state, STOPPED);
    EXPECT_EQ(f[landed - 1].state, JUMPING);
}

TEST(PlayerJump, HoldingTheKeyJumpsAgainInTheLandingFrame)
{
    FloorLevel level;
    const std::vector<FrameRecord> f = level.runFrames(120, JUMP_KEY);
    int landings = 0;
    for (size_t i = 1; i < f.size(); ++i) {
        // A jump straight out of a fall marks a landing, so the first press is not counted. A
        // round lasts about 50 frames, which gives 120 frames room for two.
        if (f[i - 1].vy > 0 && f[i].vy == -100) {
            ++landings;
            EXPECT_EQ(f[i].y, STANDING_Y) << "frame " << i;   // put on the floor, then off again
            EXPECT_EQ(f[i].jumpActive, 1);
        }
    }
    EXPECT_GE(landings, 2);
}

TEST(PlayerJump, NothingStopsARiseIntoAnObstacleFromBelow)
{
    FloorLevel level;
    // The rise carries the player's top from STANDING_Y to 100 rows above it, right through the
    // shelf's 20 rows, which begin 60 above. The shelf can catch the player only once vy is no
    // longer negative.
    const int shelfY = STANDING_Y - 60;
    level.addBlock(100, shelfY, 120, 20);   // a shelf over the player's head
    level.frame(JUMP_KEY);
    level.runFrames(100, NO_KEYS);
    // Up through the shelf and down onto it.
    EXPECT_EQ(level.player().y, shelfY - PLAYER_HEIGHT_PX);
    EXPECT_EQ(level.player().vy, 0);
}

// Columns of a surface that steps down by `drop` rows at the middle of the picture.
template <int drop>
int stepDown(int column, int width, int)
{
    // Row 0 is the picture's top. The drop is a template argument because the case table holds
    // plain function pointers, which cannot carry a value of their own.
    return column < width / 2 ? 0 : drop;
}

int slopeDown(int column, int, int)
{
    // One row for four columns: a full-speed move of 13 pixels changes the surface by 3 or 4 rows,
    // well inside the 16 that are followed at once.
    return column / 4;
}

int slopeUp(int column, int width, int)
{
    return (width - column) / 4;
}

TEST(PlayerGround, AStepDownOfUpToSixteenRowsIsFollowedAtOnce)
{
    struct Case { int (*surface)(int, int, int); int drop; bool followed; };
    // After a frame on the ground the probe reaches 16 rows further down. With the feet on 300, a
    // surface at 315 or 316 is within reach and one at 317 is not.
    const Case cases[] = {{stepDown<15>, 15, true}, {stepDown<16>, 16, true}, {stepDown<17>, 17, false}};
    for (const Case c : cases) {
        PlayHarness level(LEVEL_W, LEVEL_H);
        level.addShape(0, FLOOR_Y, 1200, 100, c.surface);
        level.settle();
        ASSERT_EQ(level.player().y, STANDING_Y);
        bool caughtInOneFrame = false;
        bool fell = false;
        // The step lies at column 600 and the shape ends at 1200, so x 1000 is on the lower part.
        // The count of 200 ends the loop even if the player gets stuck.
        for (int n = 0; n < 200 && level.player().x < 1000; ++n) {
            // Copied before the frame, because player() refers to the object that the frame moves.
            const int y = level.player().y;
            const FrameRecord r = level.frame(RIGHT_KEY);
            caughtInOneFrame |= r.y == y + c.drop && r.vy == 0;
            fell |= r.vy > 0;
        }
        EXPECT_EQ(level.player().y, STANDING_Y + c.drop);
        EXPECT_EQ(caughtInOneFrame, c.followed) << "drop " << c.drop;
        EXPECT_EQ(fell, !c.followed) << "drop " << c.drop;
    }
}

TEST(PlayerGround, OnlyTheFirstObstacleInTheListCatchesAStepDown)
{
    PlayHarness level(LEVEL_W, LEVEL_H);
    level.addBlock(0, FLOOR_Y, 600, 100);
    // Four rows are well within the margin of 16, but the first block is probed first, and its
    // miss clears the margin before this one is tried.
    level.addBlock(600, FLOOR_Y + 4, 600, 100);
    level.settle();
    bool fell = false;
    for (int n = 0; n < 200 && level.player().x < 1000; ++n)
        fell |= level.frame(RIGHT_KEY).vy > 0;
    EXPECT_TRUE(fell);
    EXPECT_EQ(level.player().y, FLOOR_Y + 4 - PLAYER_HEIGHT_PX);
}

TEST(PlayerGround, SlopesCarryThePlayerUpAndDownUnderItsCentre)
{
    for (auto surface : {slopeDown, slopeUp}) {
        PlayHarness level(LEVEL_W, LEVEL_H);
        const Object *slope = level.addShape(0, FLOOR_Y, 1600, 500, surface);
        level.settle();
        for (int n = 0; n < 120; ++n) {
            const FrameRecord r = level.frame(RIGHT_KEY);
            // The ground is read under the centre column alone, so that column's surface must meet
            // the feet line in each frame.
            const int centre = r.x + PLAYER_WIDTH_PX / 2;
            ASSERT_EQ(r.y + PLAYER_HEIGHT_PX, slope->y + surface(centre - slope->x, slope->w, slope->h))
                << "frame " << n;
            ASSERT_EQ(r.vy, 0);
        }
    }
}

// The resting places differ by side. Running right, the box ends flush with the wall, at 400 less
// the player's width. Running left, it stays on the wall's last column, 400 + 40 - 1 = 439,
// because the left probe needs two columns of overlap.
TEST(PlayerWall, WallsStopThePlayerOnBothSides)
{
    struct Case { FrameKeys keys; int startX; int wallX; int restX; int wallRight; };
    // A wall 40 wide standing on the floor, 60 rows tall.
    const Case cases[] = {
        {RIGHT_KEY, 144, 400, 400 - PLAYER_WIDTH_PX, TRUE},
        {LEFT_KEY, 600, 400, 400 + 40 - 1, FALSE},
    };
    for (const Case c : cases) {
        FloorLevel level(c.startX);
        level.addBlock(c.wallX, FLOOR_Y - 60, 40, 60);
        const std::vector<FrameRecord> f = level.runFrames(80, c.keys);
        size_t firstStop = 0;
        while (firstStop < f.size() && f[firstStop].x != c.restX)
            ++firstStop;
        ASSERT_LT(firstStop, f.size());
        EXPECT_NE(f[firstStop - 1].vx, 0);
        // Held against the wall, the speed builds up again until it makes a pixel, and
        // the wall takes it away: every fourth frame is a stop.
        int stops = 0;
        // Speeds 3, 6 and 9 move nothing, and 12 makes the pixel that the wall takes back.
        for (size_t i = firstStop; i < f.size(); ++i) {
            EXPECT_EQ(f[i].x, c.restX) << "frame " << i;
            const bool stopped = f[i].vx == 0;
            stops += stopped;
            // The flag is up only in the frame of a stop against a wall on the right, so the run
            // to the left expects FALSE throughout.
            EXPECT_EQ(f[i].wallRight, stopped ? c.wallRight : FALSE) << "frame " << i;
            EXPECT_EQ(f[i].status.substr(0, 1), f[i].wallRight ? "Y" : "N");
        }
        EXPECT_GE(stops, static_cast<int>(f.size() - firstStop) / 4);
    }
}

TEST(PlayerState, EnteringAStateCarriesTheShownOffsetsIntoItsHead)
{
    PlayHarness level(LEVEL_W, LEVEL_H);
    Object &p = level.player();
    p.offX = 7;
    p.offY = -3;
    // The copy includes the anims array, so it keeps the offsets from before the call for
    // comparison.
    const Object before = p;
    enterState(&p, RUNNING);
    EXPECT_EQ(p.cur, &p.anims[RUNNING]);
    EXPECT_EQ(p.state, RUNNING);
    EXPECT_EQ(p.anims[RUNNING].offX, 7);
    EXPECT_EQ(p.anims[RUNNING].offY, -3);
    EXPECT_EQ(p.anims[RUNNING].next, before.anims[RUNNING].next);
    EXPECT_EQ(p.x, before.x);
    EXPECT_EQ(p.offX, before.offX);
    EXPECT_EQ(p.anims[STOPPED].offX, before.anims[STOPPED].offX);
}

TEST(PlayerBounds, FarPositionsAndSpeedsAreHeldNotWrapped)
{
    PlayHarness level(LEVEL_W, LEVEL_H);
    Object &p = level.player();
    p.y = PLAY_COORD_LIMIT_PX - 100;
    // Gravity's 4 would carry this past INT_MAX, so the speed has to be held there. A twelfth of
    // it is also far more than the 100 pixels left before the limit.
    p.vy = INT_MAX - 1;
    EXPECT_EQ(level.frame(NO_KEYS).vy, INT_MAX);
    EXPECT_EQ(level.frame(NO_KEYS).vy, INT_MAX);
    EXPECT_EQ(p.y, PLAY_COORD_LIMIT_PX);
    p.x = PLAY_COORD_LIMIT_PX - 5;
    // The key raises this to 162, a move of 13 pixels where only 5 are left.
    p.vx = 159;
    EXPECT_EQ(level.frame(RIGHT_KEY).x, PLAY_COORD_LIMIT_PX);
    // Rising far above the level is held the same way.
    p.y = -PLAY_COORD_LIMIT_PX + 3;
    // Close to 100 pixels upward in one frame, with 3 left before the limit.
    p.vy = -1200;
    EXPECT_EQ(level.frame(NO_KEYS).y, -PLAY_COORD_LIMIT_PX);
}

} // namespace
