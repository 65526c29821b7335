// The camera lead, the camera limits, the composed frame and the status line.
#include "play/frame_draw.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int FLOOR_Y = 300;

struct Level : PlayHarness {
    Level(int w, int h, int startX) : PlayHarness(w, h)
    {
        addBlock(0, FLOOR_Y, w, 100);
        player().x = startX;
        settle();
    }
};

// The n-th frame (from 1) whose record passes `test`, or 0.
template <typename Test>
int firstFrame(const std::vector<FrameRecord> &f, Test test)
{
    for (size_t i = 0; i < f.size(); ++i)
        if (test(f[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

int pixelAt(BITMAP *b, int x, int y)
{
    return getpixel(b, x, y);
}

TEST(StatusLine, FirstFrameShowsTheStartAndTheCounterGrows)
{
    PlayHarness level(2048, 1536);
    level.frame(NO_KEYS);
    EXPECT_EQ(std::string(statusText), "N   Frame 1   0 144 144");
    EXPECT_EQ(level.framesShown, 1);
    const std::vector<FrameRecord> f = level.runFrames(3, NO_KEYS);
    EXPECT_EQ(f[2].status.substr(0, 13), "N   Frame 4  ");
    EXPECT_EQ(level.framesShown, 4);
}

TEST(StatusLine, AnchorStaysPutWhenTheFrameOffsetsChange)
{
    PlayHarness level(2048, 1536);
    level.animFrames[STOPPED]->offX = 5;
    level.animFrames[STOPPED]->offY = 3;
    // Frame 1 moves the player by the first frame's offsets and draws it where it stood.
    EXPECT_EQ(level.frame(NO_KEYS).status, "N   Frame 1   0 144 144");
    EXPECT_EQ(level.player().x, 139);
    EXPECT_EQ(level.frame(NO_KEYS).status, "N   Frame 2   0 144 139");
}

struct LeadCase {
    FrameKeys keys;
    int startX;
    int heldFrames;       // where in the full-speed cycle the key is let go
    int fullLead;         // cameraLag at full lead
    int anchorColumn;     // where the full lead puts the anchor on the screen
};

class CameraLead : public ::testing::TestWithParam<LeadCase> {};

TEST_P(CameraLead, GrowsAtFullSpeedAndShrinksAfterRelease)
{
    const LeadCase c = GetParam();
    Level level(20000, 1536, c.startX);
    const std::vector<FrameRecord> run = level.runFrames(c.heldFrames, c.keys);
    EXPECT_EQ(firstFrame(run, [](const FrameRecord &r) { return r.cameraLag != 0; }), 54);
    EXPECT_EQ(firstFrame(run, [&](const FrameRecord &r) { return r.cameraLag == c.fullLead; }), 110);
    for (size_t i = 109; i < run.size(); ++i) {
        ASSERT_EQ(run[i].cameraLag, c.fullLead) << "frame " << i + 1;
        const std::string status = run[i].status;
        ASSERT_EQ(status.substr(status.rfind(' ') + 1), std::to_string(c.anchorColumn));
    }
    const std::vector<FrameRecord> coast = level.runFrames(80, NO_KEYS);
    const int slow = firstFrame(coast, [](const FrameRecord &r) { return std::abs(r.vx) <= 156; });
    ASSERT_GT(slow, 0);
    EXPECT_EQ(coast[slow - 2].cameraLag, c.fullLead);
    EXPECT_EQ(firstFrame(coast, [](const FrameRecord &r) { return r.cameraLag == 0; }) - slow + 1, 35);
}

INSTANTIATE_TEST_SUITE_P(BothWays, CameraLead,
                         // Let go at 160 the speed passes 158, 156; at 161 it passes 159, 157, 155.
                         ::testing::Values(LeadCase{RIGHT_KEY, 144, 160, -140, 20}, LeadCase{RIGHT_KEY, 144, 162, -140, 20},
                                           LeadCase{LEFT_KEY, 15000, 160, 140, 300},
                                           LeadCase{LEFT_KEY, 15000, 162, 140, 300}),
                         [](const ::testing::TestParamInfo<LeadCase> &param) {
                             return std::string(param.param.keys.right ? "Right" : "Left") + "Held" +
                                    std::to_string(param.param.heldFrames);
                         });

// One frame's change of a full lead at a given speed, the player in mid-air so that
// nothing else moves it: the shrink rules keep a lead at 157 in its own direction and
// at 158 and 159 against it, but not at 157 against it.
TEST(CameraLead, SpeedsNearFullKeepOrShrinkTheLeadByDirection)
{
    struct Case { int lag; int vx; int lagAfter; };
    const Case cases[] = {
        {-140, 157, -140}, {-140, 156, -136}, {-140, -157, -136}, {-140, -158, -140}, {-140, -159, -140},
        {140, -157, 140},  {140, -156, 136},  {140, 157, 136},    {140, 158, 140},    {140, 159, 140},
    };
    for (const Case c : cases) {
        PlayHarness level(20000, 1536);
        level.player().x = 5000;
        level.player().vx = c.vx;
        cameraLag = c.lag;
        drawFrame(level.run, FALSE);
        EXPECT_EQ(cameraLag, c.lagAfter) << "lead " << c.lag << ", speed " << c.vx;
    }
}

TEST(CameraLead, StoppingLeftOfTheScreenMiddleDropsTheLeadAtOnce)
{
    Level level(20000, 1536, 1500);
    const std::vector<FrameRecord> f = level.runFrames(200, LEFT_KEY);
    const int atEnd = firstFrame(f, [](const FrameRecord &r) { return r.x == 0; });
    ASSERT_GT(atEnd, 1);
    EXPECT_GT(f[atEnd - 2].cameraLag, 8);
    EXPECT_EQ(f[atEnd - 1].cameraLag, 0);
}

// The camera column of the status line.
int cameraColumn(const FrameRecord &r)
{
    int frame = 0, camX = 0, anchor = 0, sx = 0;
    char mark[2];
    sscanf(r.status.c_str(), "%1s   Frame %d   %d %d %d", mark, &frame, &camX, &anchor, &sx);
    return camX;
}

TEST(CameraLimits, TheCameraStaysWithinTheLevelAcross)
{
    Level level(3000, 1536, 144);
    level.addBlock(2960, FLOOR_Y - 60, 40, 60);   // a wall at the level's end
    const std::vector<FrameRecord> f = level.runFrames(300, RIGHT_KEY);
    EXPECT_EQ(cameraColumn(f[0]), 0);
    EXPECT_EQ(f.back().x, 2960 - PLAYER_WIDTH_PX);
    EXPECT_EQ(cameraColumn(f.back()), 3000 - 320);
    for (const FrameRecord &r : f) {
        ASSERT_GE(cameraColumn(r), 0);
        ASSERT_LE(cameraColumn(r), 3000 - 320);
    }
    // The level's last column stands on the screen's last column, the wall 40 wide and the
    // player left of it.
    BITMAP *frame = level.run.backBuffer;
    const int wallTop = FLOOR_Y - 60 - (f.back().y - 120);
    EXPECT_EQ(pixelAt(frame, 319, wallTop), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 319, wallTop - 1), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 320 - 40, 120), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 320 - 40 - 1, 120), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 320 - 40 - 32, 120), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 320 - 40 - 33, 120), BACKDROP_COLOUR);
}

TEST(CameraLimits, ALevelNarrowerThanTheScreenIsDrawnFurtherRight)
{
    PlayHarness level(200, 240);
    level.addBlock(0, 200, 200, 20);
    level.player().x = 40;
    level.settle();
    const FrameRecord r = level.frame(NO_KEYS);
    EXPECT_EQ(cameraColumn(r), 200 - 320);
    BITMAP *frame = level.run.backBuffer;
    EXPECT_EQ(pixelAt(frame, 119, 205), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 120, 205), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 319, 205), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 120 + 40 - 1, 190), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 120 + 40, 190), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(r.status.substr(r.status.rfind(' ') + 1), "160");
}

TEST(CameraLimits, AtTheBottomObstaclesAndPlayerShareTheLowestCamera)
{
    constexpr int LEVEL_H = 600;
    PlayHarness level(2048, LEVEL_H);
    const int floorY = LEVEL_H - 60;
    level.addBlock(100, floorY, 400, 20);
    level.settle();
    ASSERT_EQ(level.player().y, floorY - PLAYER_HEIGHT_PX);
    const int camY = LEVEL_H - 240;
    BITMAP *frame = level.run.backBuffer;
    // The floor's top row and the player's lowest row meet on screen row floorY - camY.
    EXPECT_EQ(pixelAt(frame, 200, floorY - camY), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 150, floorY - camY - 1), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 150, floorY - camY - PLAYER_HEIGHT_PX), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 150, floorY - camY - PLAYER_HEIGHT_PX - 1), BACKDROP_COLOUR);
}

TEST(ComposedFrame, BackdropObstaclePlayerAndStatusStrip)
{
    PlayHarness level(2048, 1536);
    level.addBlock(100, 200, 300, 150);
    level.settle();
    ASSERT_EQ(level.player().y, 200 - PLAYER_HEIGHT_PX);
    BITMAP *frame = level.run.backBuffer;
    // The obstacles follow the player's top (camera row y - 120); the player itself is
    // placed by the middle of its box on row 120.
    const int blockTop = 200 - (level.player().y - 120);
    const int playerTop = 120 - PLAYER_HEIGHT_PX / 2;
    EXPECT_EQ(pixelAt(frame, 5, 5), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 99, blockTop), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 100, blockTop), OBSTACLE_COLOUR);
    EXPECT_EQ(pixelAt(frame, 100, blockTop - 1), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 144, playerTop), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 144 + 31, playerTop + 41), PLAYER_COLOURS[STOPPED]);
    EXPECT_EQ(pixelAt(frame, 144 + 32, playerTop), BACKDROP_COLOUR);
    EXPECT_EQ(pixelAt(frame, 144, playerTop - 1), BACKDROP_COLOUR);
    // The status strip covers the block's lower rows; its text is the raw pixel 255.
    int textPixels = 0;
    for (int y = STATUS_STRIP_TOP_ROW; y < SCREEN_HEIGHT_PX; ++y)
        for (int x = 0; x < 320; ++x) {
            const int p = pixelAt(frame, x, y);
            ASSERT_TRUE(p == 0 || p == 255) << x << "," << y;
            textPixels += p == 255;
        }
    EXPECT_GT(textPixels, 50);
    EXPECT_EQ(pixelAt(frame, 200, STATUS_STRIP_TOP_ROW - 1), OBSTACLE_COLOUR);
}

TEST(DrawObstacles, LimitsTheCameraBeforeDrawing)
{
    PlayHarness level(1000, 500);
    level.addBlock(0, 0, 10, 10);
    level.addBlock(990, 490, 10, 10);
    BITMAP *dest = create_bitmap_ex(15, 320, 240);
    struct Case { int targetX, targetY, cornerX, cornerY; };
    // Corner of the first block at (0, 0) less the limited camera.
    for (const Case c : {Case{-50, -50, 0, 0}, Case{5000, 5000, -680, -260}, Case{5, 3, -5, -3}}) {
        clear_to_color(dest, BACKDROP_COLOUR);
        drawObstacles(level.run.obstacleList, dest, c.targetX, c.targetY);
        const int inX = c.cornerX + 9, inY = c.cornerY + 9;
        if (inX >= 0 && inY >= 0) {
            EXPECT_EQ(pixelAt(dest, inX, inY), OBSTACLE_COLOUR);
        }
        // The second block's corner, 990 and 490 further on.
        const int farX = c.cornerX + 990, farY = c.cornerY + 490;
        if (farX < 320 && farY < 240) {
            EXPECT_EQ(pixelAt(dest, farX, farY), OBSTACLE_COLOUR) << c.targetX;
        }
    }
    destroy_bitmap(dest);
}

} // namespace
