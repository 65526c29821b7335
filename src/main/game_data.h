#pragma once
// Finding and loading krv.dat for the game run; every failure ends the program.
#include <cstddef>

// Writes where krv.dat is to `path` (GAME_PATH_SIZE bytes); ends the program
// with EXIT_NO_GAME_DATA when it is in none of the places searched.
void locateGameData(const char *exeFolder, char *path);
// Loads the datafile at `path` into gameData and checks its slots; ends the
// program with EXIT_NO_GAME_DATA or EXIT_BAD_GAME_DATA when it is unfit.
void loadGameData(const char *path);
