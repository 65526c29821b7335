#pragma once
// What the desktop shows for the game's window: its class and its icon.

// Call before allegro_init(): the library reads both when it makes its windows.
void nameGameWindow();
