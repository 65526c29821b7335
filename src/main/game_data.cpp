#include "main/game_data.h"

#include "data/datafile.h"
#include "data/datafile_check.h"
#include "main/program_exit.h"

void endWithoutGameData(const char *exeFolder)
{
    endProgram(EXIT_NO_GAME_DATA, "Cannot find %s in the current folder, in %s or in %s/%s\n", GAME_DATA_FILE_NAME,
               exeFolder, exeFolder, INSTALLED_DATA_FOLDER);
}

void loadGameData(const char *path)
{
    char damage[DATAFILE_PROBLEM_SIZE];
    if (!checkDatafile(path, damage, sizeof damage))
        endProgram(EXIT_NO_GAME_DATA, "%s\n", damage);
    gameData = load_datafile(path);
    if (gameData == nullptr)
        endProgram(EXIT_NO_GAME_DATA, "Cannot read %s: it is not a readable Allegro datafile\n", path);
    char problem[SLOT_PROBLEM_SIZE];
    if (findBadSlot(gameData, problem, sizeof problem) >= 0)
        endProgram(EXIT_BAD_GAME_DATA, "%s is not the game's data: %s\n", path, problem);
}
