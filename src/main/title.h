#pragma once
// The title screen: picture, music, a scrolling strip and the "Press ENTER" prompt.

// The strip moves one pixel every this many retraces.
constexpr int TITLE_SCROLL_EVERY_RETRACES = 5;
constexpr int TITLE_STRIP_WIDTH_PX = 320;

// The strip offset after one scroll step: one pixel left, back to 0 below -320.
int nextStripOffset(int offset);
// Waits for ENTER or ESC; TRUE when the player left with ESC.
int showTitle();
