#pragma once
// The level: set-up from the datafile, the frame loop until ESC, and shutdown.

// Builds and plays the level starting in the display mode `fullScreen`, then
// releases it and the datafile; returns the exit code.
int runLevel(int fullScreen);
