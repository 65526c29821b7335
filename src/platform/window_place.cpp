#include "platform/window_place.h"

#include <allegro.h>
#include <xalleg.h>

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

void movePointerTo(int x, int y)
{
    XLOCK();
    if (_xwin.display != nullptr) {
        XWarpPointer(_xwin.display, None, DefaultRootWindow(_xwin.display), 0, 0, 0, 0, x, y);
        XFlush(_xwin.display);
    }
    XUNLOCK();
}
