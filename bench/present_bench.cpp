// The present step: the 320x240 15-bit picture enlarged k times (k = 1 to 4) onto a
// 32-bit 1920x1080 bitmap standing in for the screen, as on a 1080p desktop. The
// library's own update of the real screen (X's copy of it) is not part of this.
#include "platform/present.h"
#include "play/dimensions.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int DESKTOP_WIDTH_PX = 1920;
constexpr int DESKTOP_HEIGHT_PX = 1080;
constexpr int DESKTOP_DEPTH = 32;

void presentStep(benchmark::State &state)
{
    useAllegroWithoutScreen();
    const int scale = static_cast<int>(state.range(0));
    createScreenPicture();
    // Every 15-bit value somewhere in the picture, so no colour is cheaper than another.
    for (int y = 0; y < SCREEN_HEIGHT_PX; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x)
            putpixel(screenPicture, x, y, (y * SCREEN_WIDTH_PX + x) & 0x7FFF);
    BITMAP *desktop = create_bitmap_ex(DESKTOP_DEPTH, DESKTOP_WIDTH_PX, DESKTOP_HEIGHT_PX);
    preparePresent(scale, DESKTOP_DEPTH, {0, 0, DESKTOP_WIDTH_PX, DESKTOP_HEIGHT_PX});
    for (auto _ : state) {
        presentTo(desktop);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(SCREEN_WIDTH_PX * scale) + "x" + std::to_string(SCREEN_HEIGHT_PX * scale));
    destroy_bitmap(desktop);
    destroyScreenPicture();
}

} // namespace

BENCHMARK(presentStep)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
