#pragma once
// The screen: full screen on the game's monitor, or a window, each showing the 320x240
// picture enlarged by a whole number (see present.h). Full screen is a window the
// window manager keeps full screen where one does so; else the library's own window
// over the whole X screen at the desktop's size.

// Opens the first screen: full screen unless `startWindowed`, at `wantedScale`
// (SCALE_AUTO for the largest that fits). Full screen falls back to a 320x240
// full-screen mode and then to a window; answers the display-mode flag (TRUE for
// full screen), or NO_SCREEN_MODE when neither can be set (allegro_error says why).
// Neither FALSE nor TRUE (Allegro's TRUE is -1).
constexpr int NO_SCREEN_MODE = -2;
int openScreen(int startWindowed, int wantedScale);
// Switches to the other mode and answers the new flag. When the other mode
// cannot be set the old one is set again and its flag answered; NO_SCREEN_MODE when
// neither can be set.
int switchDisplayMode(int fullScreen);
// Does what the desktop asked since the last call, once a frame: its own full-screen
// toggle switches as ALT+ENTER does, a size it gives the window shows the whole picture
// at the largest scale that fits, centred, and full screen covers the X screen again
// when that changed. Answers the display-mode flag as switchDisplayMode does.
int followDesktop();

// The library lays out 15-bit pixels to suit the screen of each mode it sets; the game's
// pictures keep the layout of a 15-bit screen whatever the screen, so that raw pixel
// values (the status line's) and the conversion to the screen's format come out as on a
// 15-bit screen. Called after each mode switch to a screen of another depth.
void useGameLayout15();
