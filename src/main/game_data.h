#pragma once
// Failures of krv.dat for the game run: each ends the program with its message.

// Ends the program with EXIT_NO_GAME_DATA, naming the places searched.
[[noreturn]] void endWithoutGameData(const char *exeFolder);
// Loads the datafile at `path` into gameData and checks its slots; ends the
// program with EXIT_NO_GAME_DATA or EXIT_BAD_GAME_DATA when it is unfit.
void loadGameData(const char *path);
