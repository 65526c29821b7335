#pragma once
// The one search for krv.dat on disk. Everything that needs to know where the game's
// data lies (loading it, finding the sound files beside it, the message when it is
// nowhere) takes the answer from here.
#include <cstddef>

constexpr const char *GAME_DATA_FILE_NAME = "krv.dat";
constexpr size_t GAME_PATH_SIZE = 4096;
constexpr size_t MAX_GAME_FILE_PLACES = 8;

// What a place held when the search looked there.
enum PlaceFinding {
    FOUND_GAME_FILE,  // a regular file, open for reading
    FOUND_NOTHING,    // no such file (or a folder on the way is missing)
    FOUND_DIRECTORY,
    FOUND_FIFO,
    FOUND_DEVICE,
    FOUND_OTHER_KIND, // any other file that is not a regular one
    FOUND_UNREADABLE, // there, but it cannot be opened for reading
    PATH_TOO_LONG,
};

struct PlaceLooked {
    char path[GAME_PATH_SIZE];
    PlaceFinding finding;
    int openError;  // errno of the failed open, for FOUND_UNREADABLE
};

struct GameFileSearch {
    PlaceLooked places[MAX_GAME_FILE_PLACES];
    size_t placeCount;
    int found;       // index of the game file in `places`; -1 when no place held one
    int descriptor;  // open on the file found, for the rest of the run; -1 without one
    // A name that reaches the very file the search checked, even if the path is changed
    // on disk afterwards; the path itself when the system offers no such name.
    char openPath[GAME_PATH_SIZE];
};

// The folder of the running executable, from /proc/self/exe; "." when unknown.
void executableFolder(char *folder, size_t size);

// Looks for GAME_DATA_FILE_NAME in the current folder, beside the executable, then in
// the installed data folder, and stops at the first place holding a regular, readable
// file. Anything else found on the way (a folder, a FIFO, a device, a file that cannot
// be read) is passed over without reading from it.
void searchGameFile(const char *exeFolder, GameFileSearch *search);

// The path of the file found; null when none was.
const char *foundGameFilePath(const GameFileSearch &search);

// One line per place looked, "  <path>: <what was there>\n", paths in printable text.
void describePlacesLooked(const GameFileSearch &search, char *text, size_t size);
