#pragma once
// Finding, loading and checking krv.dat.
#include <allegro.h>
#include <cstddef>

constexpr const char *GAME_DATA_FILE_NAME = "krv.dat";
// The data folder of an installed game, relative to the executable's folder.
constexpr const char *INSTALLED_DATA_FOLDER = "../share/korvale";
constexpr size_t GAME_PATH_SIZE = 4096;
constexpr size_t SLOT_PROBLEM_SIZE = 128;

// The loaded datafile; its objects are reached by slot number only.
extern DATAFILE *gameData;

// The folder of the running executable, from /proc/self/exe; "." when unknown.
void executableFolder(char *folder, size_t size);
// Writes to `path` the first of ./name, exeFolder/name and exeFolder/../share/korvale/name
// that exists; FALSE when none does.
int findGameFile(const char *name, const char *exeFolder, char *path, size_t size);
// The first slot whose object is missing, of the wrong type or too small, with a
// description in `problem`; -1 when every slot the game reads is fit for its use.
int findBadSlot(const DATAFILE *data, char *problem, size_t size);
