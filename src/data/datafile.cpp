#include "data/datafile.h"

#include "data/slots.h"
#include "play/game_run.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

DATAFILE *gameData = nullptr;

namespace {

struct SlotNeed {
    int slot;
    int type;
    int minWidth;  // bitmaps only
    int minHeight;
};

// Pictures are cut and copied as Allegro does it, clipped at their right and bottom
// edges. The splash must fill the screen; the backdrop is cut from the level sheet at
// (0, BACKGROUND_TOP_PX), an origin that must lie on the sheet; the title picture may be
// of any size.
constexpr int BACKDROP_ORIGIN_MIN_WIDTH_PX = 1;
constexpr int BACKDROP_ORIGIN_MIN_HEIGHT_PX = BACKGROUND_TOP_PX + 1;

constexpr SlotNeed SLOT_NEEDS[] = {
    {SLOT_SPLASH, DAT_BITMAP, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX},
    {SLOT_LEVEL_SHEET, DAT_BITMAP, BACKDROP_ORIGIN_MIN_WIDTH_PX, BACKDROP_ORIGIN_MIN_HEIGHT_PX},
    {SLOT_LEVEL, DAT_DATA, 0, 0},
    {SLOT_LEVEL_MUSIC, DAT_MIDI, 0, 0},
    {SLOT_LEVEL_PALETTE, DAT_PALETTE, 0, 0},
    {SLOT_LEVEL_SPRITES, DAT_DATA, 0, 0},
    {SLOT_CHARACTER_SHEET, DAT_BITMAP, 0, 0},
    {SLOT_OBJANIMS, DAT_DATA, 0, 0},
    {SLOT_STATUS_FONT, DAT_FONT, 0, 0},
    {SLOT_JINGLE, DAT_SAMPLE, 0, 0},
    {SLOT_TITLE, DAT_BITMAP, 0, 0},
    {SLOT_TITLE_MUSIC, DAT_MIDI, 0, 0},
    {SLOT_PROMPT_FONT, DAT_FONT, 0, 0},
};

// The four characters of a datafile type id, trailing spaces dropped ("BMP", "MIDI").
void typeName(int type, char name[5])
{
    name[0] = static_cast<char>((type >> 24) & 0xFF);
    name[1] = static_cast<char>((type >> 16) & 0xFF);
    name[2] = static_cast<char>((type >> 8) & 0xFF);
    name[3] = static_cast<char>(type & 0xFF);
    name[4] = '\0';
    for (int i = 3; i >= 0 && name[i] == ' '; --i)
        name[i] = '\0';
}

int objectCount(const DATAFILE *data)
{
    int count = 0;
    while (data[count].type != DAT_END)
        ++count;
    return count;
}

} // namespace

void executableFolder(char *folder, size_t size)
{
    const ssize_t length = readlink("/proc/self/exe", folder, size - 1);
    char *slash = length > 0 ? static_cast<char *>(memrchr(folder, '/', static_cast<size_t>(length))) : nullptr;
    if (slash == nullptr) {
        snprintf(folder, size, ".");
        return;
    }
    *slash = '\0';
}

int findGameFile(const char *name, const char *exeFolder, char *path, size_t size)
{
    char installedFolder[GAME_PATH_SIZE];
    snprintf(installedFolder, sizeof installedFolder, "%s/%s", exeFolder, INSTALLED_DATA_FOLDER);
    const char *const folders[] = {".", exeFolder, installedFolder};
    for (const char *folder : folders) {
        const int length = snprintf(path, size, "%s/%s", folder, name);
        if (length > 0 && static_cast<size_t>(length) < size && access(path, F_OK) == 0)
            return TRUE;
    }
    return FALSE;
}

int findBadSlot(const DATAFILE *data, char *problem, size_t size)
{
    const int count = objectCount(data);
    for (const SlotNeed &need : SLOT_NEEDS) {
        char wanted[5];
        typeName(need.type, wanted);
        if (need.slot >= count) {
            snprintf(problem, size, "slot %d is missing (the file holds %d objects)", need.slot, count);
            return need.slot;
        }
        const DATAFILE &object = data[need.slot];
        if (object.type != need.type) {
            char found[5];
            typeName(object.type, found);
            snprintf(problem, size, "slot %d holds %s, not %s", need.slot, found, wanted);
            return need.slot;
        }
        if (need.type != DAT_BITMAP)
            continue;
        const BITMAP *picture = static_cast<const BITMAP *>(object.dat);
        if (picture->w < need.minWidth || picture->h < need.minHeight) {
            snprintf(problem, size, "slot %d holds a %dx%d BMP, smaller than %dx%d", need.slot, picture->w,
                     picture->h, need.minWidth, need.minHeight);
            return need.slot;
        }
    }
    return -1;
}
