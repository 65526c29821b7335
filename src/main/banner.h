#pragma once
// The version banner, written to the console the game was started from.

constexpr const char *GAME_VERSION = "0.01";

// Writes the banner to the controlling terminal, so that it shows even when
// standard output is redirected. Without a terminal it goes to standard output.
void writeBanner();
