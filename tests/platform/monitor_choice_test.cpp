// The game's monitor among those the X server reports, and the picture's and the
// window's scale and place on it.
#include "platform/monitor_choice.h"
#include "platform/screen_scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

constexpr ScreenRect LEFT_1080 = {0, 0, 1920, 1080};
constexpr ScreenRect RIGHT_1080 = {1920, 0, 1920, 1080};

// ScreenRect checks in this file use this inside EXPECT_TRUE, which would print only true or false
// on failure; the text() below supplies the rectangles for the message.
bool operator==(const ScreenRect &a, const ScreenRect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Size first, then place: RIGHT_1080 reads 1920x1080+1920+0.
std::string text(const ScreenRect &r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

// The pointer starts as unknown, and its 0, 0 must then not be taken for a place on the first
// monitor. Use withPointer to give it one.
MonitorLayout layoutOf(ScreenRect screen, std::vector<Monitor> monitors)
{
    return {screen, std::move(monitors), false, 0, 0};
}

// Works on its own copy of the layout. The flag has to be set with the coordinates, or they do not
// count.
MonitorLayout withPointer(MonitorLayout layout, int x, int y)
{
    layout.pointerKnown = true;
    layout.pointerX = x;
    layout.pointerY = y;
    return layout;
}

TEST(MonitorChoice, PrimaryElsePointerElseFirstOfThoseOnTheScreen)
{
    // Two 1080p monitors side by side. A monitor's right edge is not part of it: a pointer at x
    // 1919 is on the left one, at 1920 on the right one. Monitors are cut to the screen before
    // they are judged, so {960, -100, 1920, 1080} on a 1920x1080 screen leaves columns 960 to 1919
    // and rows 0 to 979, which is {960, 0, 960, 980}. One with nothing left is passed over, even
    // if primary.
    const ScreenRect wide = {0, 0, 3840, 1080};
    struct Case {
        const char *what;
        MonitorLayout layout;
        ScreenRect chosen;
    } cases[] = {
        {"none reported: the whole screen", layoutOf(wide, {}), wide},
        {"one", layoutOf({0, 0, 1920, 1080}, {{LEFT_1080, false}}), LEFT_1080},
        {"primary first", layoutOf(wide, {{LEFT_1080, true}, {RIGHT_1080, false}}), LEFT_1080},
        {"primary second", layoutOf(wide, {{LEFT_1080, false}, {RIGHT_1080, true}}), RIGHT_1080},
        {"primary wins over the pointer", withPointer(layoutOf(wide, {{LEFT_1080, false}, {RIGHT_1080, true}}), 10, 10),
         RIGHT_1080},
        {"no primary: the pointer's", withPointer(layoutOf(wide, {{LEFT_1080, false}, {RIGHT_1080, false}}), 1920, 540),
         RIGHT_1080},
        {"no primary, pointer at the last pixel of the first",
         withPointer(layoutOf(wide, {{LEFT_1080, false}, {RIGHT_1080, false}}), 1919, 1079), LEFT_1080},
        {"no primary, pointer unknown: the first", layoutOf(wide, {{RIGHT_1080, false}, {LEFT_1080, false}}),
         RIGHT_1080},
        {"no primary, pointer on neither: the first",
         withPointer(layoutOf({0, 0, 3840, 2160}, {{RIGHT_1080, false}, {LEFT_1080, false}}), 100, 2000), RIGHT_1080},
        {"a primary of no size does not count",
         layoutOf(wide, {{{0, 0, 0, 1080}, true}, {RIGHT_1080, false}}), RIGHT_1080},
        {"all of no size: the whole screen", layoutOf(wide, {{{0, 0, 0, 0}, true}, {{5, 5, 100, 0}, false}}), wide},
        {"a primary off the screen does not count",
         layoutOf({0, 0, 1920, 1080}, {{RIGHT_1080, true}, {LEFT_1080, false}}), LEFT_1080},
        {"a monitor partly off the screen counts for its part on it",
         layoutOf({0, 0, 1920, 1080}, {{{960, -100, 1920, 1080}, true}}), (ScreenRect{960, 0, 960, 980})},
        {"mirrored: the same rectangle twice",
         withPointer(layoutOf(LEFT_1080, {{LEFT_1080, false}, {LEFT_1080, false}}), 500, 500), LEFT_1080},
        {"overlapping, pointer in both: the first holding it",
         withPointer(layoutOf({0, 0, 2560, 1440}, {{{0, 0, 2560, 1440}, false}, {LEFT_1080, false}}), 100, 100),
         (ScreenRect{0, 0, 2560, 1440})},
        {"edges far out do not overflow: this one ends at 0,0, off the screen",
         layoutOf(wide, {{{-2147483647, -2147483647, 2147483647, 2147483647}, false}}), wide},
        {"nor do those far out the other way",
         layoutOf(wide, {{{2147483600, 0, 2147483647, 1080}, true}, {LEFT_1080, false}}), LEFT_1080},
    };
    for (const Case &c : cases) {
        const ScreenRect got = chooseMonitor(c.layout);
        EXPECT_TRUE(got == c.chosen) << c.what << ": " << text(got) << ", expected " << text(c.chosen);
    }
}

// Full screen takes the largest scale that fits the monitor, centred on it; the window
// the largest that fits 90 % of it, centred on it too.
TEST(MonitorChoice, ScaleAndPlaceComeFromTheChosenMonitorAlone)
{
    // For 1920x1080 the height decides: 1080 / 240 gives 4, and 90 % of it, 972, still holds 960.
    // For 2560x1440 full screen gets 6, but 90 % of the height is 1296, which holds only 5 times
    // 240, so the two scales differ.
    struct Case {
        const char *what;
        MonitorLayout layout;
        int fullScale;
        ScreenRect picture;
        int windowScale;
        ScreenRect window;
    } cases[] = {
        {"one 1080p", layoutOf(LEFT_1080, {{LEFT_1080, false}}), 4, {320, 60, 1280, 960}, 4, {320, 60, 1280, 960}},
        {"side by side, left primary", layoutOf({0, 0, 3840, 1080}, {{LEFT_1080, true}, {RIGHT_1080, false}}), 4,
         {320, 60, 1280, 960}, 4, {320, 60, 1280, 960}},
        {"side by side, right primary", layoutOf({0, 0, 3840, 1080}, {{LEFT_1080, false}, {RIGHT_1080, true}}), 4,
         {2240, 60, 1280, 960}, 4, {2240, 60, 1280, 960}},
        {"stacked, lower primary",
         layoutOf({0, 0, 1920, 2160}, {{LEFT_1080, false}, {{0, 1080, 1920, 1080}, true}}), 4,
         {320, 1140, 1280, 960}, 4, {320, 1140, 1280, 960}},
        {"1440p beside a 1080p primary",
         layoutOf({0, 0, 4480, 1440}, {{{0, 0, 2560, 1440}, false}, {{2560, 0, 1920, 1080}, true}}), 4,
         {2880, 60, 1280, 960}, 4, {2880, 60, 1280, 960}},
        {"1440p primary beside a 1080p",
         layoutOf({0, 0, 4480, 1440}, {{{0, 0, 2560, 1440}, true}, {{2560, 0, 1920, 1080}, false}}), 6,
         {320, 0, 1920, 1440}, 5, {480, 120, 1600, 1200}},
        {"none reported, two 1080p stacked as one screen", layoutOf({0, 0, 1920, 2160}, {}), 6,
         {0, 360, 1920, 1440}, 5, {160, 480, 1600, 1200}},
    };
    // Follows the order the values depend on: monitor, then scales from its size, then places from
    // both. Scaling from the whole screen instead would give 6 rather than 4 for the two stacked
    // 1080p monitors.
    for (const Case &c : cases) {
        const ScreenRect monitor = chooseMonitor(c.layout);
        const int full = largestScale(monitor.w, monitor.h, SCALE_AUTO);
        const int window = windowScale(monitor.w, monitor.h, SCALE_AUTO);
        // centredOn adds the monitor's own corner: on the right-hand 1080p monitor at scale 4, x
        // is 1920 + (1920 - 1280) / 2 = 2240.
        const ScreenRect picture = centredOn(monitor, 320 * full, 240 * full);
        const ScreenRect placed = centredOn(monitor, 320 * window, 240 * window);
        EXPECT_EQ(full, c.fullScale) << c.what;
        EXPECT_TRUE(picture == c.picture) << c.what << ": picture " << text(picture);
        EXPECT_EQ(window, c.windowScale) << c.what;
        EXPECT_TRUE(placed == c.window) << c.what << ": window " << text(placed);
    }
}

// Plain centring would put x at 100 - 10 = 90 and y at 50 - 20 = 30, outside the area. The corner
// is held at 100, 50 and the size stays 320x240, so the excess runs off the right and bottom.
TEST(MonitorChoice, APictureLargerThanItsAreaStartsAtTheAreasCorner)
{
    const ScreenRect placed = centredOn({100, 50, 300, 200}, 320, 240);
    EXPECT_TRUE(placed == (ScreenRect{100, 50, 320, 240})) << text(placed);
}

// A window the desktop spreads over two monitors covers the game's; one that stops a
// pixel short, or sits across the seam, does not. Edges near INT_MAX must not wrap.
TEST(MonitorChoice, AWindowCoversAMonitorOnlyWhenItHoldsAllOfIt)
{
    const ScreenRect right = {1920, 0, 1920, 1080};
    struct Case {
        const char *what;
        ScreenRect window;
        bool covers;
    };
    // The monitor spans columns 1920 to 3839 and rows 0 to 1079. A window 3839 wide from 0 ends at
    // column 3838, one column short; a window starting at y 1 leaves row 0 bare.
    const Case cases[] = {
        {"both monitors", {0, 0, 3840, 1080}, true},
        {"the monitor itself", right, true},
        {"a pixel short on the right", {0, 0, 3839, 1080}, false},
        {"a pixel short at the bottom", {1920, 1, 1920, 1080}, false},
        {"across the seam", {960, 0, 1920, 1080}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(covers(c.window, right), c.covers) << c.what;
    // Here the second argument, the monitor's place, has the far edge. INT_MAX - 10 + 100 wrapped
    // to 32 bits would be negative, so the window's right edge of 3840 would seem to lie beyond it
    // and the answer would turn to true.
    EXPECT_FALSE(covers(right, {INT_MAX - 10, 0, 100, 10})) << "a window whose right edge passes INT_MAX";
}

} // namespace
