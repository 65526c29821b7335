// Long runs: a million frames of scripted play on a walled level, and a million-frame
// fall past every obstacle. Both must stay defined and allocate nothing per frame.
#include "data/level_reader.h"
#include "play/frame_draw.h"
#include "play/play_bounds.h"
#include "play/player.h"
#include "support/built_files.h"
#include "support/play_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header is not installed with g++ here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Sanitized frames are many times slower; the sanitizers still see every kind of frame.
constexpr int SOAK_FRAMES = 150000;
size_t heapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#else
constexpr int SOAK_FRAMES = 1000000;
size_t heapInUse()
{
    return mallinfo2().uordblks;
}
#endif

constexpr int LEVEL_W = 4000;
constexpr int LEVEL_H = 920;
constexpr int FLOOR_Y = 900;

int rampUp(int column, int width, int height)
{
    return (width - 1 - column) * (height - 1) / width;
}

int steps(int column, int, int)
{
    return (column / 40) % 2 == 0 ? 0 : 12;
}

// Floor and end walls keep the player in; blocks, a ramp, steps and a shelf in between.
void buildWalledLevel(PlayHarness &level)
{
    level.addBlock(0, FLOOR_Y, LEVEL_W, 20);
    level.addBlock(0, 0, 40, FLOOR_Y);
    level.addBlock(LEVEL_W - 40, 0, 40, FLOOR_Y);
    level.addBlock(600, FLOOR_Y - 30, 200, 30);
    level.addShape(1000, FLOOR_Y - 80, 400, 80, rampUp);
    level.addBlock(1400, FLOOR_Y - 80, 300, 80);
    level.addShape(1900, FLOOR_Y - 40, 480, 40, steps);
    level.addBlock(2600, FLOOR_Y - 140, 300, 20);
    level.addBlock(3200, FLOOR_Y - 60, 40, 60);
}

// Held keys for stretches of frames, picked by a fixed sequence so every run is the same.
struct Script {
    uint32_t seed = 12345;
    int left = 0;
    FrameKeys keys{};

    FrameKeys next()
    {
        if (left-- > 0)
            return keys;
        seed = seed * 1664525u + 1013904223u;
        const uint32_t pick = seed >> 16;
        const uint32_t arrows = pick & 3;   // none, right, left, both
        keys = FrameKeys{arrows == 1 || arrows == 3, arrows >= 2, (pick & 24) == 24};
        left = 10 + static_cast<int>(pick % 150);
        return keys;
    }
};

// Inside the level: not past its ends, not below its floor.
struct Bounds {
    int left, right, bottom;
};

// Scripted play for `frames` frames after a warm-up; the heap must not grow, the player
// must stay within `bounds`, and the script must have run, jumped and met walls.
void soak(PlayHarness &level, int frames, Bounds bounds)
{
    Script script;
    for (int n = 0; n < 1000; ++n)
        level.frame(script.next());
    const size_t heapBefore = heapInUse();
    int jumps = 0, wallHits = 0, running = 0;
    char expected[32];
    for (int n = 1000; n < frames; ++n) {
        const int wasActive = jumpActive;
        const FrameRecord r = level.frame(script.next());
        jumps += !wasActive && r.jumpActive;
        wallHits += r.wallRight != 0;
        running += r.state == RUNNING;
        const Object &p = level.player();
        ASSERT_GE(p.x, bounds.left) << "frame " << n + 1;
        ASSERT_LE(p.x + p.w, bounds.right) << "frame " << n + 1;
        ASSERT_LE(p.y + p.h, bounds.bottom) << "frame " << n + 1;
        ASSERT_LE(std::abs(p.vx), 162);
        if (n % 4096 == 0) {
            std::snprintf(expected, sizeof expected, "   Frame %d   ", n + 1);
            ASSERT_NE(r.status.find(expected), std::string::npos) << r.status;
        }
    }
    EXPECT_EQ(heapInUse(), heapBefore);
    EXPECT_GT(jumps, frames / 10000);
    EXPECT_GT(wallHits, frames / 10000);
    EXPECT_GT(running, frames / 50);
}

TEST(Soak, ScriptedPlayOnAHandBuiltLevelStaysInside)
{
    PlayHarness level(LEVEL_W, LEVEL_H);
    buildWalledLevel(level);
    // The left wall stops a player whose first column is its last one.
    soak(level, SOAK_FRAMES / 5, Bounds{40 - 1, LEVEL_W - 40, FLOOR_Y});
}

// The shipped level and character from the built krv.dat, loaded as the game loads them.
TEST(Soak, AMillionFramesOfPlayOnTheShippedLevelStayInside)
{
    DATAFILE *gameData = loadBuiltGameData();
    if (!gameData)
        GTEST_SKIP() << "no krv.dat in the build folder (target krv_data builds it)";
    {
        PlayHarness level(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        level.useGameData(gameData);
        soak(level, SOAK_FRAMES, Bounds{0, levelWidth, levelHeight});
    }
    unload_datafile(gameData);
}

TEST(Soak, AMillionFrameFallStaysDefined)
{
    PlayHarness level(2048, 1536);
    const size_t heapBefore = heapInUse();
    // Every frame moves the player; every 256th is also drawn, which is where the
    // camera meets the far-away position.
    constexpr int DRAWN_EVERY = 256;
    for (int n = 1; n <= SOAK_FRAMES; ++n) {
        if (n % DRAWN_EVERY == 0)
            level.frame(NO_KEYS);
        else
            updatePlayer(&level.player(), level.run.obstacleList);
    }
    EXPECT_EQ(heapInUse(), heapBefore);
    EXPECT_EQ(level.player().y, PLAY_COORD_LIMIT_PX);
    EXPECT_EQ(level.player().vy, 4 * SOAK_FRAMES);
    EXPECT_EQ(level.player().x, PLAYER_START_X_PX);
    char expected[64];
    std::snprintf(expected, sizeof expected, "N   Frame %d   0 %d %d", SOAK_FRAMES / DRAWN_EVERY, PLAYER_START_X_PX,
                  PLAYER_START_X_PX);
    EXPECT_EQ(std::string(statusText), expected);
}

} // namespace
