// The level's three routes, each proven by a recorded run: the keys of every frame,
// replayed in the play harness on the built krv.dat with the game's own character, take
// the player from the start to the wall at the right end along that route, through its
// way points. A change to the level that breaks a route breaks its run. Along each run
// something of the level besides the character is almost always in view.
#include "content/shipped_level.h"
#include "data/slots.h"
#include "platform/retrace.h"
#include "play/anim.h"
#include "play/frame_draw.h"
#include "play/level_size.h"
#include "support/built_files.h"
#include "support/play_harness.h"
#include "support/route_recording.h"

#include <allegro.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int HIGH_ROUTE_MIN_FRAMES = 30 * RETRACE_RATE_HZ;  // even the quickest way takes half a minute
// Along a route something of the level besides the character stays in view: frames with
// nothing but her over the backdrop are at most this share of the run...
constexpr int EMPTY_VIEW_MAX_PERCENT = 5;
// ...and never follow one another for longer than a third of a second.
constexpr int EMPTY_VIEW_MAX_RUN_FRAMES = RETRACE_RATE_HZ / 3;

std::string routeFile(const std::string &route)
{
    return std::string(KRV_TESTS_DIR) + "/content/routes/" + route + ".run";
}

// The frames of a run with nothing but the character over the backdrop.
struct EmptyViews {
    int frames = 0;
    int longestRun = 0;  // the most such frames in a row
    int longestFrom = 0; // the player's column when that run began
    int of = 0;          // frames in the run
};

// The first 15-bit colour other than the mask colour that no pixel of `picture` has.
int colourUnusedBy(BITMAP *picture)
{
    std::vector<bool> used(1 << 15, false);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            used[static_cast<size_t>(_getpixel15(picture, x, y))] = true;
    int c = 1;
    while (used[static_cast<size_t>(c)] || c == MASK_COLOR_15)
        ++c;
    return c;
}

// Every pixel of `picture` that is not empty takes `colour`.
void paintShape(BITMAP *picture, int colour)
{
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            if (_getpixel15(picture, x, y) != MASK_COLOR_15)
                _putpixel15(picture, x, y, colour);
}

// Makes the harness's frames tell whether an obstacle is in view: the backdrop becomes the
// mask colour and the character is painted in a colour the level sheet never uses (her
// shape, and so her collisions, unchanged). Returns that colour. The character's frames
// are changed where they lie, in `gameData`.
int watchObstacles(PlayHarness &harness, DATAFILE *gameData)
{
    destroy_bitmap(harness.run.background);
    harness.run.background = makeFilledPicture(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX, MASK_COLOR_15);
    const int mark = colourUnusedBy(static_cast<BITMAP *>(gameData[SLOT_LEVEL_SHEET].dat));
    for (AnimFrame &head : harness.player().anims)
        for (AnimFrame *f = head.next; f; f = f->next)
            paintShape(f->bitmap, mark);
    return mark;
}

// Whether a watched frame shows nothing above the status strip but empty pixels and the
// character in `mark`.
bool showsOnlyThe(BITMAP *frame, int mark)
{
    for (int y = 0; y < STATUS_STRIP_TOP_ROW; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const int c = _getpixel15(frame, x, y);
            if (c != MASK_COLOR_15 && c != mark)
                return false;
        }
    return true;
}

// How a replayed run went.
struct Replay {
    int arrival = -1;    // the first frame that ends with the player at the right wall
    size_t wayPointsMet = 0;
};

class RouteReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gameData = loadBuiltGameData(); }
    static void TearDownTestSuite()
    {
        if (gameData)
            unload_datafile(gameData);
        gameData = nullptr;
    }
    void SetUp() override
    {
        if (!gameData)
            GTEST_SKIP() << "no krv.dat in the build folder (target krv_data builds it)";
    }

    // Plays the recording from the start and checks every frame and way point on the way.
    static Replay replay(const Recording &rec)
    {
        Replay result;
        PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        harness.useGameData(gameData);
        const Object &p = harness.player();
        bool landed = false;  // the start drops from the level's top edge, the rest is play
        for (size_t f = 0; f < rec.frames.size(); ++f) {
            harness.frame(rec.frames[f]);
            const int feet = p.y + p.h;
            EXPECT_LE(feet, levelHeight) << "fell out of the level in frame " << f + 1;
            landed = landed || (f > 0 && p.vy == 0);
            if (landed) {
                EXPECT_TRUE(p.y >= FIGURE_MARGIN_PX && p.x >= FIGURE_MARGIN_PX &&
                            p.x + p.w <= levelWidth - FIGURE_MARGIN_PX)
                    << "in frame " << f + 1 << " the figure at (" << p.x << ", " << p.y << ") leaves the picture";
            }
            while (result.wayPointsMet < rec.wayPoints.size() && p.x >= rec.wayPoints[result.wayPointsMet].x) {
                const WayPoint &w = rec.wayPoints[result.wayPointsMet++];
                EXPECT_TRUE(w.top <= feet && feet <= w.bottom)
                    << "at column " << w.x << " (frame " << f + 1 << ") the feet are at row " << feet
                    << ", not between " << w.top << " and " << w.bottom;
            }
            if (result.arrival < 0 && p.x + p.w >= levelWidth - EDGE_WALL_PX)
                result.arrival = static_cast<int>(f) + 1;
        }
        return result;
    }

    // Counts the frames of the run in which no pixel of any obstacle reaches the picture
    // above the status strip.
    static EmptyViews emptyViewsOf(const std::string &route)
    {
        const Recording rec = readRecording(routeFile(route));
        EXPECT_EQ(rec.error, "");
        DATAFILE *ownData = loadBuiltGameData();  // the character is repainted in this copy only
        EmptyViews views;
        {
            PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
            harness.useGameData(ownData);
            const int mark = watchObstacles(harness, ownData);
            int run = 0, runFrom = 0;
            for (const FrameKeys &keys : rec.frames) {
                const int column = harness.player().x;
                harness.frame(keys);
                run = showsOnlyThe(harness.run.backBuffer, mark) ? run + 1 : 0;
                runFrom = run == 1 ? column : runFrom;
                views.frames += run > 0;
                if (run > views.longestRun)
                    views.longestRun = run, views.longestFrom = runFrom;
            }
            views.of = static_cast<int>(rec.frames.size());
        }
        unload_datafile(ownData);
        return views;
    }

    static int arrivalOf(const std::string &route)
    {
        const Recording rec = readRecording(routeFile(route));
        EXPECT_EQ(rec.error, "");
        const Replay run = replay(rec);
        EXPECT_EQ(run.wayPointsMet, rec.wayPoints.size()) << route << ": way points left unvisited";
        EXPECT_GT(run.arrival, 0) << route << ": the run ends short of the right wall";
        EXPECT_EQ(run.arrival, static_cast<int>(rec.frames.size())) << route << ": the run goes on past the wall";
        return run.arrival;
    }

    static DATAFILE *gameData;
};

DATAFILE *RouteReplay::gameData = nullptr;

// Each run reaches the right wall, and the high route, the quickest, still takes half a
// minute; the ground route and the middle route take longer.
TEST_F(RouteReplay, EveryRouteReachesTheRightWallAndTheHighOneIsQuickest)
{
    const int high = arrivalOf("high");
    const int middle = arrivalOf("middle");
    const int ground = arrivalOf("ground");
    EXPECT_GE(high, HIGH_ROUTE_MIN_FRAMES);
    EXPECT_GT(middle, high);
    EXPECT_GT(ground, high);
}

// On every route the level keeps something in view besides the character: she never runs
// on into empty sky for long.
TEST_F(RouteReplay, SomethingBesidesTheCharacterIsAlmostAlwaysInView)
{
    for (const char *route : {"high", "middle", "ground"}) {
        const EmptyViews views = emptyViewsOf(route);
        ASSERT_GT(views.of, 0) << route;
        EXPECT_LE(views.frames * 100, views.of * EMPTY_VIEW_MAX_PERCENT)
            << route << ": " << views.frames << " of " << views.of << " frames show only the character";
        EXPECT_LE(views.longestRun, EMPTY_VIEW_MAX_RUN_FRAMES)
            << route << ": " << views.longestRun << " frames in a row show only the character, from column "
            << views.longestFrom << " on";
    }
}

// The count's eye: in the first frame of a level of one block, the block is told apart
// from the character wherever she is drawn, in view and out of it.
TEST_F(RouteReplay, AFrameOfOnlyTheCharacterIsToldFromOneWithAnObstacle)
{
    DATAFILE *ownData = loadBuiltGameData();
    constexpr int BLOCK_PX = 32;
    for (const int blockX : {PLAYER_START_X_PX + 2 * BLOCK_PX, SCREEN_WIDTH_PX + BLOCK_PX}) {
        PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        harness.useCharacter(ownData);
        harness.addBlock(blockX, PLAYER_START_Y_PX + BLOCK_PX, BLOCK_PX, BLOCK_PX);
        const int mark = watchObstacles(harness, ownData);
        harness.frame(NO_KEYS);
        EXPECT_EQ(showsOnlyThe(harness.run.backBuffer, mark), blockX >= SCREEN_WIDTH_PX) << "block at " << blockX;
    }
    unload_datafile(ownData);
}

// The way points hold the run to its route: a recording whose way point asks for another
// height fails there, and one cut short does not reach the wall.
TEST_F(RouteReplay, AWrongWayPointOrAShortRunFails)
{
    Recording rec = readRecording(routeFile("high"));
    ASSERT_EQ(rec.error, "");
    ASSERT_FALSE(rec.wayPoints.empty());
    rec.wayPoints.front().top = rec.wayPoints.front().bottom + 1;
    bool failed = false;
    {
        ::testing::TestPartResultArray failures;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        replay(rec);
        failed = failures.size() > 0;
    }
    EXPECT_TRUE(failed) << "a way point out of reach did not fail the replay";

    rec = readRecording(routeFile("high"));
    rec.frames.resize(rec.frames.size() / 2);
    EXPECT_LT(replay(rec).arrival, 0);
}

TEST(RouteRecording, MalformedLinesAreReported)
{
    const std::string path = ::testing::TempDir() + "/bad.run";
    for (const char *text : {"12 X\n", "way 10 20\n", "0 R\n", "R 12\n"}) {
        std::ofstream(path) << "# a comment\n3 RJ\n" << text;
        EXPECT_NE(readRecording(path).error.find("bad.run:3:"), std::string::npos) << text;
    }
    std::ofstream(path) << "2 RJ\n1 -   # trailing comment\nway 5 0 100\n";
    const Recording ok = readRecording(path);
    EXPECT_EQ(ok.error, "");
    ASSERT_EQ(ok.frames.size(), 3u);
    EXPECT_TRUE(ok.frames[0].right && ok.frames[0].jump && !ok.frames[0].left);
    EXPECT_FALSE(ok.frames[2].right || ok.frames[2].left || ok.frames[2].jump);
    ASSERT_EQ(ok.wayPoints.size(), 1u);
    EXPECT_EQ(ok.wayPoints[0].bottom, 100);
}

} // namespace
