#include "main/game_data.h"

#include "data/check/datafile_check.h"
#include "data/datafile.h"
#include "data/printable_text.h"
#include "main/program_exit.h"

#include <cstring>

namespace {
// Room for every place's line, each path shown at its longest.
constexpr size_t PLACES_TEXT_SIZE = MAX_GAME_FILE_PLACES * (GAME_PATH_SIZE + 64);
} // namespace

void endWithoutGameData(const GameFileSearch &search)
{
    static char places[PLACES_TEXT_SIZE];
    describePlacesLooked(search, places, sizeof places);
    endProgram(EXIT_NO_GAME_DATA, "Cannot find a readable %s; looked at:\n%s", GAME_DATA_FILE_NAME, places);
}

void loadGameData(const char *path, const char *openPath)
{
    char damage[DATAFILE_PROBLEM_SIZE];
    if (!checkDatafile(path, damage, sizeof damage, openPath))
        endProgram(EXIT_NO_GAME_DATA, "%s\n", damage);
    char shownPath[GAME_PATH_SIZE];
    printableText(path, strlen(path), shownPath, sizeof shownPath);
    gameData = load_datafile(openPath ? openPath : path);
    if (gameData == nullptr)
        endProgram(EXIT_NO_GAME_DATA, "Cannot read %s: it is not a readable Allegro datafile\n", shownPath);
    char problem[SLOT_PROBLEM_SIZE];
    if (findBadSlot(gameData, problem, sizeof problem) >= 0)
        endProgram(EXIT_BAD_GAME_DATA, "%s is not the game's data: %s\n", shownPath, problem);
}
