#include "main/sound_setup.h"

#include "data/datafile.h"

#include <allegro.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char *PATCH_SET_FILE_NAME = "patches.dat";

// Allegro itself looks beside the executable, so only a patch set elsewhere needs naming.
void namePatchSetElsewhere(const char *exeFolder)
{
    if (get_config_string("sound", "patches", nullptr) != nullptr)
        return;
    char beside[GAME_PATH_SIZE];
    snprintf(beside, sizeof beside, "%s/%s", exeFolder, PATCH_SET_FILE_NAME);
    char found[GAME_PATH_SIZE];
    if (access(beside, F_OK) == 0 || !findGameFile(PATCH_SET_FILE_NAME, exeFolder, found, sizeof found))
        return;
    // Allegro wants an absolute path here; a relative one is taken for a text config.
    char absolute[PATH_MAX];
    if (realpath(found, absolute) == nullptr)
        return;
    char config[PATH_MAX + 32];
    const int length = snprintf(config, sizeof config, "[sound]\npatches = %s\n", absolute);
    override_config_data(config, length);
}

} // namespace

void installGameSound(const char *exeFolder)
{
    namePatchSetElsewhere(exeFolder);
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "");
}
