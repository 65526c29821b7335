// One frame of play (updatePlayer + drawFrame, including the copy of the finished frame
// to a 320x240 stand-in for the screen, without the retrace wait) against the floor that
// every frame pays whatever the level holds: clearing the back buffer, a plain
// full-screen blit of the backdrop and the copy to the 320x240 stand-in. Every frame
// benchmark reports its time as a multiple of the floor measured in the same run, and as
// a share of a 70 Hz frame.
#include "data/level_reader.h"
#include "play/frame_draw.h"
#include "play/player.h"
#include "support/built_files.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr double FRAME_BUDGET_NS = 14.3e6;   // one retrace at 70 Hz
constexpr int SCRIPT_PERIOD_FRAMES = 400;
constexpr int JUMP_EVERY_FRAMES = 50;
constexpr int TILE_W = 64, TILE_H = 32, PLATFORM_W = 48, PLATFORM_H = 16;

using Clock = std::chrono::steady_clock;

// Where the benchmarks copy finished frames instead of the screen; made once Allegro runs.
void copyToStandInScreen(BITMAP *frame)
{
    static BITMAP *standInScreen = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    blit(frame, standInScreen, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
}

void drawFloor(BITMAP *backBuffer, BITMAP *backdrop)
{
    clear_bitmap(backBuffer);
    blit(backdrop, backBuffer, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    copyToStandInScreen(backBuffer);
}

// Runs right, then left, jumping now and then: the same keys on every pass.
void scriptKeys(long frame)
{
    const long phase = frame % SCRIPT_PERIOD_FRAMES;
    key[KEY_RIGHT] = phase < SCRIPT_PERIOD_FRAMES / 2;
    key[KEY_LEFT] = phase >= SCRIPT_PERIOD_FRAMES / 2;
    key[KEY_LCONTROL] = phase % JUMP_EVERY_FRAMES == 0;
}

// Each iteration draws the floor into a buffer of its own, then plays one frame; only the
// frame counts as the benchmark's time, and the two totals give the ratio under the same
// conditions of the machine.
void playFrames(benchmark::State &state, PlayHarness &level)
{
    BITMAP *floorBuffer = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    BITMAP *floorBackdrop = makeFilledPicture(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX, BACKDROP_COLOUR);
    level.run.showFrame = copyToStandInScreen;
    long frame = 0;
    for (int i = 0; i < 2 * SCRIPT_PERIOD_FRAMES; ++i, ++frame) {   // into the steady pattern
        scriptKeys(frame);
        drawFrame(level.run, updatePlayer(&level.player(), level.run.obstacleList));
    }
    double floorNs = 0, frameNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        drawFloor(floorBuffer, floorBackdrop);
        benchmark::ClobberMemory();
        const auto floorDone = Clock::now();
        scriptKeys(frame++);
        drawFrame(level.run, updatePlayer(&level.player(), level.run.obstacleList));
        benchmark::ClobberMemory();
        const auto frameDone = Clock::now();
        const std::chrono::duration<double, std::nano> floorTime = floorDone - start, frameTime = frameDone - floorDone;
        floorNs += floorTime.count();
        frameNs += frameTime.count();
        state.SetIterationTime(frameTime.count() * 1e-9);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorNs / iterations / 1000;
    state.counters["frame_us"] = frameNs / iterations / 1000;
    state.counters["frame_over_floor"] = frameNs / floorNs;
    state.counters["pct_of_70Hz_frame"] = 100.0 * frameNs / iterations / FRAME_BUDGET_NS;
    destroy_bitmap(floorBackdrop);
    destroy_bitmap(floorBuffer);
}

// A level like the shipped one: a floor of tiles, platforms, a few walls, in 2048 x 1536.
std::unique_ptr<PlayHarness> shippedLikeLevel()
{
    auto level = std::make_unique<PlayHarness>(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
    for (int x = 0; x < DEFAULT_LEVEL_WIDTH_PX; x += TILE_W)
        level->addBlock(x, DEFAULT_LEVEL_HEIGHT_PX - TILE_H, TILE_W, TILE_H);
    for (int i = 0; i < 24; ++i)
        level->addBlock(100 + i * 80, DEFAULT_LEVEL_HEIGHT_PX - 90 - (i % 4) * 40, PLATFORM_W * 2, PLATFORM_H);
    for (int x : {0, 700, 1400, DEFAULT_LEVEL_WIDTH_PX - 40})
        level->addBlock(x, DEFAULT_LEVEL_HEIGHT_PX - TILE_H - 120, 40, 120);
    level->player().y = DEFAULT_LEVEL_HEIGHT_PX - 300;
    return level;
}

// count obstacles: floor tiles and platforms in pairs, one pair per 64 columns, so the
// screen shows about as many of them whatever the count. As in the game, the obstacles
// share a few sprite pictures and are made one after the other once the pictures exist.
std::unique_ptr<PlayHarness> spreadLevel(int count)
{
    const int width = std::max(SCREEN_WIDTH_PX, count / 2 * TILE_W);
    constexpr int HEIGHT = 480;
    auto level = std::make_unique<PlayHarness>(width, HEIGHT);
    BITMAP *tile = level->keep(makeFilledPicture(TILE_W, TILE_H, OBSTACLE_COLOUR));
    BITMAP *platform = level->keep(makeFilledPicture(PLATFORM_W, PLATFORM_H, OBSTACLE_COLOUR));
    for (int i = 0; i < count / 2; ++i) {
        level->addPicture(tile, i * TILE_W, HEIGHT - TILE_H);
        level->addPicture(platform, i * TILE_W + 8, HEIGHT - 110 - (i % 3) * 30);
    }
    level->player().y = HEIGHT - 200;
    return level;
}

// count obstacles in a level the size of the screen, so all of them are in view in every
// frame: a floor of tiles, then platforms strewn over the rest of the view.
std::unique_ptr<PlayHarness> crowdedLevel(int count)
{
    constexpr int FLOOR_TOP = SCREEN_HEIGHT_PX - TILE_H;
    constexpr int STREWN_TOP = 40, STREWN_ROWS = FLOOR_TOP - STREWN_TOP - PLATFORM_H;
    constexpr int STREWN_COLS = SCREEN_WIDTH_PX - PLATFORM_W;
    constexpr int STEP_X = 37, STEP_Y = 53;  // prime steps spread the platforms evenly
    auto level = std::make_unique<PlayHarness>(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    BITMAP *tile = level->keep(makeFilledPicture(TILE_W, TILE_H, OBSTACLE_COLOUR));
    BITMAP *platform = level->keep(makeFilledPicture(PLATFORM_W, PLATFORM_H, OBSTACLE_COLOUR));
    const int tiles = std::min(count, SCREEN_WIDTH_PX / TILE_W);
    for (int i = 0; i < tiles; ++i)
        level->addPicture(tile, i * TILE_W, FLOOR_TOP);
    for (int i = 0; i < count - tiles; ++i)
        level->addPicture(platform, i * STEP_X % STREWN_COLS, STREWN_TOP + i * STEP_Y % STREWN_ROWS);
    return level;
}

void BM_Floor(benchmark::State &state)
{
    PlayHarness h(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    for (auto _ : state) {
        drawFloor(h.run.backBuffer, h.run.background);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);

void BM_FrameShippedLike(benchmark::State &state)
{
    auto level = shippedLikeLevel();
    playFrames(state, *level);
}
BENCHMARK(BM_FrameShippedLike)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The shipped level and character, when krv.dat has been built beside the benchmark.
void BM_FrameShippedLevel(benchmark::State &state)
{
    static DATAFILE *gameData = loadBuiltGameData();
    if (!gameData) {
        state.SkipWithError("no krv.dat (build target krv_data, run from the build folder)");
        return;
    }
    PlayHarness level(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
    level.useGameData(gameData);
    playFrames(state, level);
}
BENCHMARK(BM_FrameShippedLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameSpread(benchmark::State &state)
{
    auto level = spreadLevel(static_cast<int>(state.range(0)));
    playFrames(state, *level);
}
BENCHMARK(BM_FrameSpread)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameCrowded(benchmark::State &state)
{
    auto level = crowdedLevel(static_cast<int>(state.range(0)));
    playFrames(state, *level);
}
BENCHMARK(BM_FrameCrowded)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
