#include "platform/display_mode.h"

#include "platform/desktop_link.h"
#include "platform/game_window.h"
#include "platform/monitors.h"
#include "platform/present.h"
#include "platform/screen_scale.h"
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
// The X screen's size, read again at every mode set: the desktop may have grown.
int desktopWidthPx = 0;
int desktopHeightPx = 0;
// The screen takes the desktop's own depth when the present step can convert to
// it, so that X has nothing left to convert.
int screenDepth = GAME_COLOUR_DEPTH;
// What is shown now, and the size of the library's screen for it.
bool modeSet = false;
ShownMode shownMode = ShownMode::WINDOW;
int screenWidthPx = 0;
int screenHeightPx = 0;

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

// The game's monitor and its index among the server's (-1 when it is the whole
// screen), and how many there are.
struct MonitorPick {
    ScreenRect area;
    int index;
    int count;
};

MonitorPick pickMonitor()
{
    const MonitorLayout layout = askMonitorLayout(wholeScreen(desktopWidthPx, desktopHeightPx));
    desktopWidthPx = layout.screen.w;
    desktopHeightPx = layout.screen.h;
    MonitorPick pick{chooseMonitor(layout), -1, static_cast<int>(layout.monitors.size())};
    for (size_t i = 0; i < layout.monitors.size(); ++i)
        if (layout.monitors[i].area.x == pick.area.x && layout.monitors[i].area.y == pick.area.y)
            pick.index = static_cast<int>(i);
    return pick;
}

int setWindowedMode(int w, int h)
{
    return setMode(GFX_AUTODETECT_WINDOWED, w, h);
}

// Sets a mode that maps the top-level window, w x h at (x, y): the old screen goes first
// and the window manager lets go of the window, so that it reads the window afresh at
// the new map.
int setMappedMode(bool fullScreen, const ScreenRect &place)
{
    const unsigned long window = gameTopWindow();
    if (modeSet && shownMode != ShownMode::OWN_FULL_SCREEN) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        modeSet = false;
        sendWindowRequests();
        waitUntilWithdrawn(window);
    }
    askStateAtMap(window, fullScreen);
    return setWindowedModeAt(place.x, place.y, place.w, place.h, setWindowedMode);
}

void noteShown(ShownMode mode, int w, int h)
{
    modeSet = true;
    shownMode = mode;
    screenWidthPx = w;
    screenHeightPx = h;
}

// Where the picture goes on the game's window, asked for at `place`, now mapped: its
// middle, or the middle of the game's monitor when the desktop spread the window over
// that monitor and more (a window manager that takes two monitors for one).
ScreenRect pictureArea(const ScreenRect &place, const ScreenRect &monitor)
{
    ScreenRect shown = place;
    if (!cornerOnScreen(gameTopWindow(), &shown.x, &shown.y) || !covers(shown, monitor) ||
        largestScale(monitor.w, monitor.h, wantedScale) < 1)
        return wholeScreen(place.w, place.h);
    return {monitor.x - shown.x, monitor.y - shown.y, monitor.w, monitor.h};
}

// Shows the picture on the new screen, mapped at `place`, at least 320x240, at the
// largest scale that fits the part that shows it.
void showOn(ShownMode mode, const ScreenRect &place, const ScreenRect &monitor)
{
    const ScreenRect area = pictureArea(place, monitor);
    noteShown(mode, place.w, place.h);
    startShowing(largestScale(area.w, area.h, wantedScale), area);
}

// Full screen kept by the window manager: a window of w x h, the game's monitor's size
// or the one the window manager gave it, that grabs nothing.
int setManagedFullScreen(const MonitorPick &pick, int w, int h)
{
    const ScreenRect place = {pick.area.x, pick.area.y, w, h};
    if (largestScale(w, h, wantedScale) < 1 || setMappedMode(true, place) != 0)
        return -1;
    showOn(ShownMode::MANAGED_FULL_SCREEN, place, pick.area);
    if (pick.count > 1 && pick.index >= 0)
        askFullScreenMonitor(gameTopWindow(), pick.index);
    return 0;
}

// The library's own full screen, where no window manager keeps windows full screen: at
// the desktop's own size, which needs no change of video mode, with the picture on the
// game's monitor; else the 320x240 full-screen mode.
int setOwnFullScreen(const ScreenRect &monitor)
{
    const int scale = largestScale(monitor.w, monitor.h, wantedScale);
    if (scale >= 1 && setMode(GFX_AUTODETECT_FULLSCREEN, desktopWidthPx, desktopHeightPx) == 0) {
        noteShown(ShownMode::OWN_FULL_SCREEN, desktopWidthPx, desktopHeightPx);
        coverScreenFromCorner(desktopWidthPx, desktopHeightPx);
        startShowing(scale, monitor);
        movePointerTo(monitor.x + monitor.w / 2, monitor.y + monitor.h / 2);
        return 0;
    }
    if (setMode(GFX_AUTODETECT_FULLSCREEN, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX) != 0)
        return -1;
    noteShown(ShownMode::OWN_FULL_SCREEN, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    startShowing(1, wholeScreen(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX));
    return 0;
}

int setFullScreen(const MonitorPick &pick)
{
    if (windowManagerDoesFullScreen())
        return setManagedFullScreen(pick, pick.area.w, pick.area.h);
    return setOwnFullScreen(pick.area);
}

// A window at `place` with the picture at the largest scale that fits, centred.
int setWindowAt(const ScreenRect &place, const ScreenRect &monitor)
{
    if (largestScale(place.w, place.h, wantedScale) < 1 || setMappedMode(false, place) != 0)
        return -1;
    showOn(ShownMode::WINDOW, place, monitor);
    // The library's size hints name no position: a window manager that moved the window
    // since is asked again.
    placeGameWindow(place.x, place.y);
    return 0;
}

// A window sized by the game's monitor, in its middle.
int setWindow(const ScreenRect &monitor)
{
    const int scale = windowScale(monitor.w, monitor.h, wantedScale);
    return setWindowAt(centredOn(monitor, SCREEN_WIDTH_PX * scale, SCREEN_HEIGHT_PX * scale), monitor);
}

int setScreenMode(int fullScreen, const MonitorPick &pick)
{
    return fullScreen ? setFullScreen(pick) : setWindow(pick.area);
}

// The first of the two modes that can be set, `first` before `second`, on the monitor
// the X server names now: it may have changed since the last switch. What the desktop
// did up to here is the game's own doing.
int setFirstWorkingMode(int first, int second)
{
    const MonitorPick pick = pickMonitor();
    int result = NO_SCREEN_MODE;
    if (setScreenMode(first, pick) == 0)
        result = first;
    else if (setScreenMode(second, pick) == 0)
        result = second;
    watchDesktop(gameTopWindow());
    return result;
}

// The window at the size the desktop gave it, where it stands now.
ScreenRect windowPlaceFor(const ScreenRect &monitor, int w, int h)
{
    ScreenRect place = {0, 0, w, h};
    if (!placeOnScreen(gameTopWindow(), &place.x, &place.y))
        place = centredOn(monitor, w, h);
    return place;
}

// The size the desktop gave the window, or the managed full screen, in the same mode.
int fitSize(int fullScreen, int w, int h)
{
    int result = -1;
    const MonitorPick pick = pickMonitor();
    if (shownMode == ShownMode::MANAGED_FULL_SCREEN)
        result = setManagedFullScreen(pick, w, h);
    else if (shownMode == ShownMode::WINDOW)
        result = setWindowAt(windowPlaceFor(pick.area, w, h), pick.area);
    watchDesktop(gameTopWindow());
    return result == 0 ? fullScreen : setFirstWorkingMode(fullScreen, fullScreen ? FALSE : TRUE);
}

} // namespace

int openScreen(int startWindowed, int scale)
{
    wantedScale = scale;
    if (get_desktop_resolution(&desktopWidthPx, &desktopHeightPx) != 0) {
        desktopWidthPx = 0;
        desktopHeightPx = 0;
    }
    openDesktopLink();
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

int followDesktop()
{
    const int fullScreen = shownMode == ShownMode::WINDOW ? FALSE : TRUE;
    const DesktopAnswer answer = answerDesktop(readDesktopNews(), shownMode, screenWidthPx, screenHeightPx);
    switch (answer.step) {
    case DesktopStep::KEEP: return fullScreen;
    case DesktopStep::TO_FULL_SCREEN: return setFirstWorkingMode(TRUE, FALSE);
    case DesktopStep::TO_WINDOW: return setFirstWorkingMode(FALSE, TRUE);
    case DesktopStep::REFIT_FULL_SCREEN: return setFirstWorkingMode(TRUE, FALSE);
    case DesktopStep::FIT_SIZE: return fitSize(fullScreen, answer.widthPx, answer.heightPx);
    }
    return fullScreen;
}
