#pragma once
// What the game makes of its desktop: pure decisions over what the X server said, so
// that each can be tested without one (desktop_link.h asks the server).
#include <vector>

// What a window manager advertises on the root window (EWMH): the check window the
// root names, the one that window names in turn (0 when it has none or is gone), and
// the atoms of _NET_SUPPORTED.
struct WmAdvert {
    unsigned long rootCheckWindow;
    unsigned long selfCheckWindow;
    std::vector<unsigned long> supported;
};

// True when a running window manager supports `fullScreenAtom`: a _NET_SUPPORTED that
// one which has ended left on the root does not count, as its check window is gone.
bool managesFullScreen(const WmAdvert &advert, unsigned long fullScreenAtom);

// How the game shows itself now.
enum class ShownMode {
    WINDOW,             // a window of the picture's size
    MANAGED_FULL_SCREEN, // a window the window manager keeps full screen
    OWN_FULL_SCREEN,    // the library's own window over the whole X screen, unmanaged
};

// What the desktop did since the game last looked.
struct DesktopNews {
    bool sizeKnown;           // the game's window was given a size: the last one
    int widthPx, heightPx;
    bool stateKnown;          // the window manager wrote the window's state: the last one
    bool stateFullScreen;
    bool screenChanged;       // the X screen changed its size or its monitors
};

enum class DesktopStep {
    KEEP,
    TO_FULL_SCREEN,   // as ALT+ENTER from the window
    TO_WINDOW,        // as ALT+ENTER from full screen
    REFIT_FULL_SCREEN, // full screen again, on the screen as it is now
    FIT_SIZE,         // the same mode at widthPx x heightPx
};

struct DesktopAnswer {
    DesktopStep step;
    int widthPx, heightPx;
};

// The step that follows what the desktop did, for a screen of screenW x screenH now.
// The window manager's state wins over a size, which it may have imposed on the way.
DesktopAnswer answerDesktop(const DesktopNews &news, ShownMode shown, int screenWidthPx, int screenHeightPx);
