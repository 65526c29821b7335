#include "platform/sound_setup.h"

#include "platform/game_file_search.h"

#include <cstdlib>
#include <cstring>

void lookForSoundFilesBeside(const char *dataPath)
{
    char folder[GAME_PATH_SIZE];
    strncpy(folder, dataPath, sizeof folder - 1);
    folder[sizeof folder - 1] = '\0';
    char *slash = strrchr(folder, '/');
    if (slash == nullptr)
        return;
    *slash = '\0';
    setenv("ALLEGRO", folder, 0);
}
