#include "platform/game_window.h"

#include "play/dimensions.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/xpm.h>
#include <climits>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <unistd.h>

// The library's window icon, an XPM it reads when it makes the window. It is
// exported by the library, though no header declares it.
extern "C" void *allegro_icon;

namespace {

// The XPM is C: its rows are string literals kept in char pointers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wwrite-strings"
#include <korvale_icon.xpm>
#pragma GCC diagnostic pop
#include <korvale_icon_argb.h>

// WM_CLASS instance and class: the desktop entry matches the window by these.
constexpr const char *WINDOW_INSTANCE_NAME = "korvale";
constexpr const char *WINDOW_CLASS_NAME = "Korvale";

// No X window is wider: sizes travel in 16 bits, signed in the protocol's geometry.
constexpr int X_LARGEST_SIZE_PX = 32767;

// The window the properties were given to: the library makes one top-level window
// for the whole run, and calls the defaults again at every mode switch.
Window namedWindow = None;

void setIconHints(Display *display, Window window)
{
    XWMHints hints{};
    hints.flags = InputHint | StateHint | WindowGroupHint;
    hints.input = True;
    hints.initial_state = NormalState;
    hints.window_group = window;
    Pixmap icon = None, mask = None;
    if (XpmCreatePixmapFromData(display, window, korvale_icon_xpm, &icon, &mask, nullptr) == XpmSuccess) {
        hints.flags |= IconPixmapHint | IconMaskHint;
        hints.icon_pixmap = icon;
        hints.icon_mask = mask;
    }
    XSetWMHints(display, window, &hints);
}

// Format 32 items travel as longs in Xlib. This runs inside allegro_init, before the
// game has made sure of room for the library: without memory for the copy the window
// goes without these icons.
void setNetIcon(Display *display, Window window)
{
    constexpr size_t count = sizeof korvale_icon_argb / sizeof korvale_icon_argb[0];
    std::unique_ptr<long[]> items(new (std::nothrow) long[count]);
    if (items == nullptr)
        return;
    std::copy(korvale_icon_argb, korvale_icon_argb + count, items.get());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(items.get()), static_cast<int>(count));
}

void setProcessAndMachine(Display *display, Window window)
{
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return;
    char *hostList[] = {host};
    XTextProperty machine;
    if (XStringListToTextProperty(hostList, 1, &machine) == 0)
        return;
    XSetWMClientMachine(display, window, &machine);
    XFree(machine.value);
}

void setNames(Display *display, Window window)
{
    XStoreName(display, window, _xwin.window_title);
    XClassHint classHint;
    classHint.res_name = _xwin.application_name;
    classHint.res_class = _xwin.application_class;
    XSetClassHint(display, window, &classHint);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(GAME_WINDOW_TITLE),
                    static_cast<int>(strlen(GAME_WINDOW_TITLE)));
}

// In place of the library's defaults; it calls them with its X lock held.
void setWindowDefaults()
{
    Display *display = _xwin.display;
    const Window window = _xwin.wm_window;
    if (display == nullptr || window == None || window == namedWindow)
        return;
    namedWindow = window;
    setNames(display, window);
    setIconHints(display, window);
    setNetIcon(display, window);
    setProcessAndMachine(display, window);
}

// The window asks for w x h at (x, y), its width free from 1x up and its height fixed.
// mutter offers full screen only to a window it can resize, and sway floats a window
// fixed in either direction, as a window of the game's own size should be; the game
// fits the picture to whatever size the desktop gives it.
void setSizeHints(Display *display, Window window, XSizeHints *hints, int x, int y, int w, int h)
{
    *hints = XSizeHints{};
    hints->flags = PMinSize | PMaxSize | PBaseSize | PSize | PPosition | USPosition;
    hints->min_width = SCREEN_WIDTH_PX;
    hints->min_height = h;
    hints->max_width = X_LARGEST_SIZE_PX;
    hints->max_height = h;
    hints->base_width = hints->width = w;
    hints->base_height = hints->height = h;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(display, window, hints);
}

} // namespace

void nameGameWindow()
{
    allegro_icon = korvale_icon_xpm;
    xwin_set_window_name(WINDOW_INSTANCE_NAME, WINDOW_CLASS_NAME);
    _xwin_window_defaultor = setWindowDefaults;
}

unsigned long gameTopWindow()
{
    XLOCK();
    const Window window = _xwin.wm_window;
    XUNLOCK();
    return window;
}

void placeGameWindow(int x, int y)
{
    // Allegro draws into _xwin.window, a child of wm_window, the top-level window the
    // desktop sees; Allegro makes it at 0,0 and sets its size hints only.
    XLOCK();
    if (_xwin.display != nullptr && _xwin.wm_window != None) {
        XSizeHints *hints = XAllocSizeHints();
        if (hints != nullptr) {
            long supplied = 0;
            XGetWMNormalHints(_xwin.display, _xwin.wm_window, hints, &supplied);
            hints->flags |= PPosition | USPosition;
            hints->x = x;
            hints->y = y;
            XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
            XFree(hints);
        }
        XMoveWindow(_xwin.display, _xwin.wm_window, x, y);
        XFlush(_xwin.display);
    }
    XUNLOCK();
}

int setWindowedModeAt(int x, int y, int w, int h, int (*setMode)(int w, int h))
{
    // The library's lock is held throughout, so that its background thread cannot take
    // the map's event, which the library's own mode set waits for; the lock is recursive.
    XLOCK();
    Display *display = _xwin.display;
    const Window window = _xwin.wm_window;
    XSizeHints *hints = display != nullptr && window != None ? XAllocSizeHints() : nullptr;
    if (hints == nullptr) {
        XUNLOCK();
        return setMode(w, h);
    }
    setSizeHints(display, window, hints, x, y, w, h);
    XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XMapWindow(display, window);
    XEvent event;
    do
        XMaskEvent(display, StructureNotifyMask, &event);
    while (event.type != MapNotify || event.xmap.event != window);
    // The library's mode set maps the window again, which does nothing now, and waits
    // for this event.
    XPutBackEvent(display, &event);
    const int result = setMode(w, h);
    // The library's mode set fixed the size hints at w x h again.
    if (result == 0 && _xwin.wm_window == window)
        setSizeHints(display, window, hints, x, y, w, h);
    XFree(hints);
    XUNLOCK();
    return result;
}

void coverScreenFromCorner(int widthPx, int heightPx)
{
    XLOCK();
    if (_xwin.display != nullptr && _xwin.fs_window != None && widthPx > 0 && heightPx > 0) {
        XMoveResizeWindow(_xwin.display, _xwin.fs_window, 0, 0, static_cast<unsigned>(widthPx),
                          static_cast<unsigned>(heightPx));
        XMoveWindow(_xwin.display, _xwin.window, 0, 0);
        XFlush(_xwin.display);
    }
    XUNLOCK();
}

void sendWindowRequests()
{
    XLOCK();
    if (_xwin.display != nullptr)
        XFlush(_xwin.display);
    XUNLOCK();
}

void movePointerTo(int x, int y)
{
    XLOCK();
    if (_xwin.display != nullptr) {
        XWarpPointer(_xwin.display, None, DefaultRootWindow(_xwin.display), 0, 0, 0, 0, x, y);
        XFlush(_xwin.display);
    }
    XUNLOCK();
}
