#pragma once
// The window's close button (the window manager's WM_DELETE_WINDOW): it ends the game
// as ESC does in the level, from the splash, the title or the level.

// Call once after allegro_init.
void watchCloseButton();
// True once the close button was pressed.
bool closeRequested();
