#include "platform/display_mode.h"

#include "platform/monitors.h"
#include "platform/present.h"
#include "platform/screen_scale.h"
#include "platform/window_place.h"
#include "play/dimensions.h"

#include <allegro.h>

namespace {
// A 15-bit screen on X puts red at the top, green in the middle and blue at the bottom.
constexpr int RED_SHIFT_15 = 10;
constexpr int GREEN_SHIFT_15 = 5;
constexpr int BLUE_SHIFT_15 = 0;
} // namespace

void useGameLayout15()
{
    _rgb_r_shift_15 = RED_SHIFT_15;
    _rgb_g_shift_15 = GREEN_SHIFT_15;
    _rgb_b_shift_15 = BLUE_SHIFT_15;
}

namespace {

// Everything the game draws and loads stays 15-bit: collision reads 15-bit pixels.
constexpr int GAME_COLOUR_DEPTH = 15;
// Desktops of fewer bits are palette screens (8 bits: 256 colours), on which the
// library shows the game's pixels in 3-3-2 levels of red, green and blue, too coarse
// for its colours: eight levels of red and green and four of blue.
constexpr int LEAST_DESKTOP_DEPTH = 15;

int wantedScale = SCALE_AUTO;
int desktopWidthPx = 0;
int desktopHeightPx = 0;
// The screen takes the desktop's own depth when the present step can convert to
// it, so that X has nothing left to convert.
int screenDepth = GAME_COLOUR_DEPTH;

int depthForDesktop()
{
    const int depth = desktop_color_depth();
    return depth == 32 || depth == 16 ? depth : GAME_COLOUR_DEPTH;
}

// Sets one mode, first at the screen's depth, then at 15 bits. The depth given last
// to set_color_depth is the one the library converts loaded pictures to and makes
// new bitmaps in, so it is 15 again whatever the screen took.
int setMode(int card, int w, int h)
{
    set_color_depth(screenDepth);
    int result = set_gfx_mode(card, w, h, 0, 0);
    if (result != 0 && screenDepth != GAME_COLOUR_DEPTH) {
        set_color_depth(GAME_COLOUR_DEPTH);
        result = set_gfx_mode(card, w, h, 0, 0);
    }
    set_color_depth(GAME_COLOUR_DEPTH);
    if (result == 0 && bitmap_color_depth(screen) != GAME_COLOUR_DEPTH)
        useGameLayout15();
    return result;
}

// The picture is centred on `area` of the new screen.
void startShowing(int scale, const ScreenRect &area)
{
    clear_bitmap(screen);
    preparePresent(scale, bitmap_color_depth(screen), area);
}

// All of a screen bitmap of that size.
ScreenRect wholeScreen(int w, int h)
{
    return {0, 0, w, h};
}

// Full screen at the desktop's own size, which needs no change of video mode, with
// the picture on the game's monitor; else the 320x240 full-screen mode.
int setFullScreen(const ScreenRect &monitor)
{
    const int scale = largestScale(monitor.w, monitor.h, wantedScale);
    if (scale >= 1 && setMode(GFX_AUTODETECT_FULLSCREEN, desktopWidthPx, desktopHeightPx) == 0) {
        startShowing(scale, monitor);
        movePointerTo(monitor.x + monitor.w / 2, monitor.y + monitor.h / 2);
        return 0;
    }
    if (setMode(GFX_AUTODETECT_FULLSCREEN, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX) != 0)
        return -1;
    startShowing(1, wholeScreen(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX));
    return 0;
}

// A window sized by the game's monitor, in its middle.
int setWindow(const ScreenRect &monitor)
{
    const int scale = windowScale(monitor.w, monitor.h, wantedScale);
    const int w = SCREEN_WIDTH_PX * scale;
    const int h = SCREEN_HEIGHT_PX * scale;
    if (setMode(GFX_AUTODETECT_WINDOWED, w, h) != 0)
        return -1;
    startShowing(scale, wholeScreen(w, h));
    const ScreenRect place = centredOn(monitor, w, h);
    placeGameWindow(place.x, place.y);
    return 0;
}

int setScreenMode(int fullScreen, const ScreenRect &monitor)
{
    return fullScreen ? setFullScreen(monitor) : setWindow(monitor);
}

// The first of the two modes that can be set, `first` before `second`, on the monitor
// the X server names now: it may have changed since the last switch.
int setFirstWorkingMode(int first, int second)
{
    const ScreenRect monitor = chooseMonitor(askMonitorLayout(wholeScreen(desktopWidthPx, desktopHeightPx)));
    if (setScreenMode(first, monitor) == 0)
        return first;
    if (setScreenMode(second, monitor) == 0)
        return second;
    return NO_SCREEN_MODE;
}

} // namespace

int openScreen(int startWindowed, int scale)
{
    wantedScale = scale;
    if (get_desktop_resolution(&desktopWidthPx, &desktopHeightPx) != 0) {
        desktopWidthPx = 0;
        desktopHeightPx = 0;
    }
    const int desktopDepth = desktop_color_depth();
    if (desktopDepth != 0 && desktopDepth < LEAST_DESKTOP_DEPTH) {
        uszprintf(allegro_error, ALLEGRO_ERROR_SIZE, "the desktop has %d-bit colour, and the game needs %d-bit or more",
                  desktopDepth, LEAST_DESKTOP_DEPTH);
        return NO_SCREEN_MODE;
    }
    screenDepth = depthForDesktop();
    const int first = startWindowed ? FALSE : TRUE;
    return setFirstWorkingMode(first, first ? FALSE : TRUE);
}

int switchDisplayMode(int fullScreen)
{
    return setFirstWorkingMode(fullScreen ? FALSE : TRUE, fullScreen);
}
