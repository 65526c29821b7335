#pragma once
// The whole life of the program: start-up, splash and title, the level, shutdown.

// Returns the process exit code.
int runGame();
