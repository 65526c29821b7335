#pragma once
// Failures of krv.dat for the game run: each ends the program with its message.
#include "platform/game_file_search.h"

// Ends the program with EXIT_NO_GAME_DATA, naming every place searched and what was there.
[[noreturn]] void endWithoutGameData(const GameFileSearch &search);
// Loads the datafile into gameData and checks its slots; ends the program with
// EXIT_NO_GAME_DATA or EXIT_BAD_GAME_DATA when it is unfit. `path` names the file in
// messages; `openPath`, when given, is the name to read it by (the search's openPath).
void loadGameData(const char *path, const char *openPath = nullptr);
