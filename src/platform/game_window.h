#pragma once
// The game's windows as the library makes them on X: what the desktop shows for them,
// where they stand, and the pointer. The one place that reaches into the library's X
// state.

constexpr const char *GAME_WINDOW_TITLE = "Korvale X";

// Call before allegro_init(): the library makes its windows there. The top-level
// window gets its class, its icons, its title in UTF-8, the process and the machine
// once, when it is made; the library's own defaults, which it set again at every
// mode switch, would make a new icon pixmap each time.
void nameGameWindow();

// The top-level window the desktop sees (None, 0, before allegro_init).
unsigned long gameTopWindow();

// Moves the top-level window so that its top left corner is at (x, y) of the screen:
// with no window manager that is where it stands; a window manager is asked through
// the move and the window's position hint. Done before a mode set, the window is mapped
// there.
void placeGameWindow(int x, int y);

// Sets a windowed mode of w x h through `setMode`, the top-level window mapped by the
// game itself first, at (x, y) of the screen: the library maps it with size hints that
// name no position, so that a window manager would place it elsewhere before the game
// could move it. Answers what setMode does.
int setWindowedModeAt(int x, int y, int w, int h, int (*setMode)(int w, int h));

// After the library's own full screen is set at widthPx x heightPx: its window covers
// the X screen from its corner and the drawing window sits at that corner. The library
// sizes and centres them by the screen its connection knew at start-up and by the video
// mode, which on two monitors under Xwayland is the first one alone.
void coverScreenFromCorner(int widthPx, int heightPx);

// Sends what the game asked of the library's connection to the X server now.
void sendWindowRequests();

// Moves the pointer to (x, y) of the screen. Allegro's full-screen mode puts it in the
// middle of the whole X screen, which on two monitors side by side is the other
// monitor's edge: the next ALT+ENTER would then find the pointer there.
void movePointerTo(int x, int y);
