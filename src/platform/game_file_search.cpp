/*
 * Tries a short list of folders for the data file by opening each candidate and judging the open
 * descriptor. searchGameFile records every attempt in a GameFileSearch through lookIn and examine,
 * stops once a descriptor is kept, then has chooseOpenPath settle the name for opening the file
 * again. That descriptor must stay open, because a /proc name stands for it only while it is.
 * describePlacesLooked reads the same record, so it needs a search to have run first.
 */
#include "platform/game_file_search.h"

#include "data/printable_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef KRV_DATA_FROM_BIN
#error "KRV_DATA_FROM_BIN must name the installed data folder relative to the executable's folder"
#endif

namespace {

// The installed data folder, relative to the executable's folder.
constexpr const char *DATA_FROM_BIN = KRV_DATA_FROM_BIN;

// The mode comes from an opened descriptor, so a symbolic link has already been followed and is
// judged by its target.
PlaceFinding findingOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FOUND_GAME_FILE;
    if (S_ISDIR(mode))
        return FOUND_DIRECTORY;
    if (S_ISFIFO(mode))
        return FOUND_FIFO;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FOUND_DEVICE;
    return FOUND_OTHER_KIND;
}

// Opens the place and judges what the open descriptor refers to, so that nothing can
// be swapped in between the check and the use. O_NONBLOCK: opening a FIFO must not
// wait for a writer.
void examine(PlaceLooked &place, int *descriptor)
{
    // O_NOCTTY keeps a terminal found under this name from becoming the controlling one; O_CLOEXEC
    // keeps the descriptor out of programs the process executes.
    const int fd = open(place.path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        place.openError = errno;
        // ENOTDIR means a part of the path used as a folder is something else, so no file can be
        // there. Other errors, such as EACCES, are told apart later by the saved errno.
        place.finding = errno == ENOENT || errno == ENOTDIR ? FOUND_NOTHING : FOUND_UNREADABLE;
        return;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        place.openError = errno;
        place.finding = FOUND_UNREADABLE;
    } else {
        place.finding = findingOf(info.st_mode);
    }
    // Ownership passes to the caller only for a regular file; otherwise *descriptor keeps its -1,
    // which is how searchGameFile knows to go on.
    if (place.finding == FOUND_GAME_FILE)
        *descriptor = fd;
    else
        close(fd);
}

// Opening /proc/self/fd/N opens the file the descriptor holds, whatever happens to its
// path meanwhile; where /proc is missing the path has to do.
void chooseOpenPath(GameFileSearch *search)
{
    const char *path = search->places[search->found].path;
    struct stat held, reached;
    snprintf(search->openPath, sizeof search->openPath, "/proc/self/fd/%d", search->descriptor);
    // Device and inode together identify a file, so a match proves the /proc name leads to the
    // held one. If either call fails, the text just written is replaced by the path.
    if (fstat(search->descriptor, &held) == 0 && stat(search->openPath, &reached) == 0 &&
        held.st_dev == reached.st_dev && held.st_ino == reached.st_ino)
        return;
    snprintf(search->openPath, sizeof search->openPath, "%s", path);
}

void lookIn(const char *folder, const char *subfolder, GameFileSearch *search)
{
    // The place is counted before it is examined, so failed attempts appear in the report too.
    PlaceLooked &place = search->places[search->placeCount++];
    place.openError = 0;
    const int length = subfolder ? snprintf(place.path, sizeof place.path, "%s/%s/%s", folder, subfolder,
                                            GAME_DATA_FILE_NAME)
                                 : snprintf(place.path, sizeof place.path, "%s/%s", folder, GAME_DATA_FILE_NAME);
    // snprintf returns the length the whole path needs without its terminator: 4095 characters
    // just fit the 4096 bytes, 4096 do not. The cut path stays in the record for the report.
    if (length < 0 || static_cast<size_t>(length) >= sizeof place.path) {
        place.finding = PATH_TOO_LONG;
        return;
    }
    examine(place, &search->descriptor);
}

// The result may be strerror's own text, which a later strerror call can overwrite, so use it
// before describing another place.
const char *describe(const PlaceLooked &place)
{
    switch (place.finding) {
    case FOUND_GAME_FILE:
        return "a readable file";
    case FOUND_NOTHING:
        return "missing";
    case FOUND_DIRECTORY:
        return "a directory, not a file";
    case FOUND_FIFO:
        return "a FIFO, not a file";
    case FOUND_DEVICE:
        return "a device, not a file";
    case FOUND_OTHER_KIND:
        return "not a regular file";
    case FOUND_UNREADABLE:
        return strerror(place.openError);
    case PATH_TOO_LONG:
        return "the path is too long";
    }
    return "?";
}

} // namespace

void executableFolder(char *folder, size_t size)
{
    // readlink writes no terminator, hence memrchr bounded by the length. Cutting at the last
    // slash ends the string: "/opt/game/run" becomes "/opt/game". For "/run" the folder is empty,
    // and lookIn's added slash still makes a path in the root.
    const ssize_t length = readlink("/proc/self/exe", folder, size - 1);
    char *slash = length > 0 ? static_cast<char *>(memrchr(folder, '/', static_cast<size_t>(length))) : nullptr;
    if (slash == nullptr) {
        snprintf(folder, size, ".");
        return;
    }
    *slash = '\0';
}

void searchGameFile(const char *exeFolder, GameFileSearch *search)
{
    const struct {
        const char *folder;
        const char *below;  // a folder inside it, or null
    } places[] = {{".", nullptr}, {exeFolder, nullptr}, {exeFolder, DATA_FROM_BIN}};
    static_assert(sizeof places / sizeof places[0] <= MAX_GAME_FILE_PLACES, "room for every place looked");
    search->placeCount = 0;
    search->found = -1;
    search->descriptor = -1;
    search->openPath[0] = '\0';
    for (const auto &place : places) {
        lookIn(place.folder, place.below, search);
        if (search->descriptor >= 0) {
            // lookIn has already advanced placeCount: a file found at the second place leaves the
            // count at 2 and the index at 1.
            search->found = static_cast<int>(search->placeCount) - 1;
            chooseOpenPath(search);
            return;
        }
    }
}

const char *foundGameFilePath(const GameFileSearch &search)
{
    return search.found < 0 ? nullptr : search.places[search.found].path;
}

void describePlacesLooked(const GameFileSearch &search, char *text, size_t size)
{
    size_t used = 0;
    text[0] = '\0';
    // snprintf reports the full length even when it cuts the line, so `used` can pass `size`: with
    // size 100 and used 90, a line of 30 gives 120. The test ends the loop before size - used
    // could wrap round.
    for (size_t i = 0; i < search.placeCount && used < size; ++i) {
        const PlaceLooked &place = search.places[i];
        char shown[GAME_PATH_SIZE];
        printableText(place.path, strlen(place.path), shown, sizeof shown);
        const int length = snprintf(text + used, size - used, "  %s: %s\n", shown, describe(place));
        if (length < 0)
            break;
        used += static_cast<size_t>(length);
    }
}
