// The level's three routes, each proven by a recorded run: the keys of every frame,
// replayed in the play harness on the built krv.dat with the game's own character, take
// the player from the start to the wall at the right end along that route, through its
// way points. A change to the level that breaks a route breaks its run.
#include "content/shipped_level.h"
#include "platform/retrace.h"
#include "play/level_size.h"
#include "support/built_files.h"
#include "support/play_harness.h"
#include "support/route_recording.h"

#include <allegro.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int HIGH_ROUTE_MIN_FRAMES = 30 * RETRACE_RATE_HZ;  // even the quickest way takes half a minute

std::string routeFile(const std::string &route)
{
    return std::string(KRV_TESTS_DIR) + "/content/routes/" + route + ".run";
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
