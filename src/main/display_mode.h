#pragma once
// The 320x240 screen: full screen or in a window.

// Opens the screen full screen, or in a window when that fails; answers the
// display-mode flag (TRUE for full screen). With neither the program ends.
int openScreen();
// Switches to the other mode and answers the new flag. When the other mode
// cannot be set the old one is set again and its flag answered.
int switchDisplayMode(int fullScreen);
