#pragma once
// How many times the 320x240 picture is enlarged: whole numbers only, so that every
// game pixel becomes a square block of one colour.

// The scale setting's value that lets the game choose the largest scale that fits.
constexpr int SCALE_AUTO = 0;
// A window may take up to this share of the desktop, in percent, so that its frame
// and the desktop's panels still fit around it.
constexpr int WINDOW_DESKTOP_SHARE_PCT = 90;

// The largest whole scale at which the picture fits in width x height pixels, and
// at most `wanted` unless that is SCALE_AUTO; 0 when not even 1 fits.
int largestScale(int widthPx, int heightPx, int wanted);
// The window's scale on a desktop of that size: the largest that fits in its share
// of the desktop; 1 when the desktop size is unknown (0) or too small for more.
int windowScale(int desktopWidthPx, int desktopHeightPx, int wanted);
