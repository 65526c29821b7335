#pragma once
// Where the game's window and the pointer stand on the X screen.

// Moves the window, once its mode is set, so that its top left corner is at (x, y) of
// the screen: with no window manager that is where it stands; a window manager is
// asked through the move and the window's position hint.
void placeGameWindow(int x, int y);

// Moves the pointer to (x, y) of the screen. Allegro's full-screen mode puts it in the
// middle of the whole X screen, which on two monitors side by side is the other
// monitor's edge: the next ALT+ENTER would then find the pointer there.
void movePointerTo(int x, int y);
