#pragma once
// The game's own X connection to its desktop: what the window manager supports, the
// state the game's window asks for before it is mapped, and what the desktop does to
// the window and the screen, read without blocking once a frame.
//
// Allegro's background thread owns its connection and reads its events; this one is
// the main thread's, so nothing here waits for that thread's lock or takes its events.
#include "platform/desktop_rules.h"

// Opens the connection, which stays open for the rest of the run; false when there is
// no display. Later calls do nothing.
bool openDesktopLink();

// True when a window manager is running that keeps windows full screen on request.
bool windowManagerDoesFullScreen();

// Waits, at most a fraction of a second, until the window manager has let go of
// `window` after an unmap, so that what is set next is read at the next map and not
// cleared by the window manager's tidying up of the old one.
void waitUntilWithdrawn(unsigned long window);

// Sets the full-screen state of the unmapped `window`, read by the window manager when
// it maps it.
void askStateAtMap(unsigned long window, bool fullScreen);

// Asks the window manager to keep the mapped full-screen `window` on the monitor with
// that index among the server's monitors.
void askFullScreenMonitor(unsigned long window, int monitorIndex);

// Where `window` stands on the screen, by its window manager's frame when it has one:
// its top left corner as a position hint names it. False when it cannot be told.
bool placeOnScreen(unsigned long window, int *x, int *y);

// Where the top left corner of `window` itself, inside any frame, is on the screen.
// False when it cannot be told.
bool cornerOnScreen(unsigned long window, int *x, int *y);

// From now on, news about `window` and the screen: what happened before (the game's
// own mode set) is forgotten.
void watchDesktop(unsigned long window);
// What happened since the last call or watchDesktop; nothing without a connection.
DesktopNews readDesktopNews();
