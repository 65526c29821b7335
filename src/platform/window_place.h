#pragma once
// Where the game's window stands on the X screen.

// Moves the window, once its mode is set, so that its top left corner is at (x, y) of
// the screen: with no window manager that is where it stands; a window manager is
// asked through the move and the window's position hint.
void placeGameWindow(int x, int y);
