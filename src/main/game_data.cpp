#include "main/game_data.h"

#include "data/datafile.h"
#include "data/printable_text.h"
#include "guard/datafile_check.h"
#include "guard/memory_room.h"
#include "guard/sealed_copy.h"
#include "main/program_exit.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Room for every place's line, each path shown at its longest.
constexpr size_t PLACES_TEXT_SIZE = MAX_GAME_FILE_PLACES * (GAME_PATH_SIZE + 64);

struct ShownPath {
    char text[GAME_PATH_SIZE];
};

ShownPath shown(const char *path)
{
    ShownPath shownPath;
    printableText(path, strlen(path), shownPath.text, sizeof shownPath.text);
    return shownPath;
}

[[noreturn]] void endUnreadable(const char *path)
{
    endProgram(EXIT_NO_GAME_DATA, "Cannot read %s: it is not a readable Allegro datafile\n", shown(path).text);
}

// The file's bytes, read once and checked; what loading them will allocate in `loadBytes`.
std::vector<unsigned char> readCheckedBytes(const char *path, const char *openPath, uint64_t &loadBytes)
{
    std::vector<unsigned char> bytes;
    char damage[DATAFILE_PROBLEM_SIZE];
    int fits = FALSE;
    try {
        if (!readDatafileBytes(openPath ? openPath : path, bytes))
            endUnreadable(path);
        fits = checkDatafileBytes(bytes, path, damage, sizeof damage, &loadBytes);
    } catch (const std::bad_alloc &) {
        endOutOfMemory("checking krv.dat");
    }
    if (!fits)
        endProgram(EXIT_NO_GAME_DATA, "%s\n", damage);
    return bytes;
}

} // namespace

void endWithoutGameData(const GameFileSearch &search)
{
    static char places[PLACES_TEXT_SIZE];
    describePlacesLooked(search, places, sizeof places);
    endProgram(EXIT_NO_GAME_DATA, "Cannot find a readable %s; looked at:\n%s", GAME_DATA_FILE_NAME, places);
}

void loadGameData(const char *path, const char *openPath)
{
    uint64_t loadBytes = 0;
    SealedCopy copy;
    {
        const std::vector<unsigned char> bytes = readCheckedBytes(path, openPath, loadBytes);
        if (!makeSealedCopy(GAME_DATA_FILE_NAME, bytes.data(), bytes.size(), &copy))
            endProgram(EXIT_OUT_OF_MEMORY, "Korvale X found no room for a private copy of krv.dat: %s\n",
                       strerror(errno));
    }
    // The loader cannot be let fail part way: on a failed allocation it frees the
    // datafile twice. The check has counted all it will allocate.
    if (!roomFor(loadBytes))
        endOutOfMemory("loading krv.dat");
    gameData = load_datafile(copy.path);
    dropSealedCopy(&copy);
    if (gameData == nullptr)
        endUnreadable(path);
    char problem[SLOT_PROBLEM_SIZE];
    if (findBadSlot(gameData, problem, sizeof problem) >= 0)
        endProgram(EXIT_BAD_GAME_DATA, "%s is not the game's data: %s\n", shown(path).text, problem);
}
