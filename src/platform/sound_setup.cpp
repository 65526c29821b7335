#include "platform/sound_setup.h"

#include "data/printable_text.h"
#include "guard/config_text.h"
#include "guard/patch_set_check.h"
#include "guard/sealed_copy.h"
#include "guard/small_file.h"
#include "platform/background.h"
#include "platform/game_file_search.h"
#include "platform/held_warnings.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char *CONFIG_FILE_NAME = "allegro.cfg";
constexpr const char *CONFIG_HOME_NAME = ".allegrorc";
constexpr const char *SYSTEM_CONFIG_FOLDER = "/etc";
constexpr const char *SYSTEM_CONFIG_NAME = "allegrorc";
constexpr const char *PATCH_SET_NAME = "patches.dat";
constexpr const char *PATCH_INDEX_IN_FILE = "#default_cfg";
// A file that opens but holds no datafile: DIGMID's search ends there with nothing found.
constexpr const char *NO_PATCH_SET = "/dev/null#default_cfg";
constexpr const char *WITHOUT_CONFIG = "Allegro's default sound settings are used";
constexpr const char *WITHOUT_MUSIC = "the game plays without music";
constexpr const char *SOUND_OUTPUT_NAME = "sound output";
constexpr const char *WITHOUT_SOUND = "the game plays without sound";
constexpr size_t PROBLEM_SIZE = 256;

// Only a copy in memory: Allegro reads these files after start-up too, and a copy on
// disk would be left behind by a game that ends without dropping it.
bool makeSealedTextCopy(const char *name, const std::string &bytes, SealedCopy &copy)
{
    return makeSealedCopyInMemory(name, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &copy);
}

std::string inFolder(const char *folder, const char *name)
{
    return std::string(folder) + "/" + name;
}

// The first of `places` where Allegro's exists() finds something that is not a folder.
std::string firstPresent(const std::vector<std::string> &places)
{
    for (const std::string &place : places) {
        struct stat info;
        if (stat(place.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return place;
    }
    return std::string();
}

void warn(const std::string &path, const char *problem, const char *consequence)
{
    char shown[GAME_PATH_SIZE * 4];
    printableText(path.data(), path.size(), shown, sizeof shown);
    writeWarning("%s: %s; %s", shown, problem, consequence);
}

// The bytes of the file at `path`, read whole and passed by `check`; false, with a
// warning, otherwise.
template <typename Check>
bool readChecked(const std::string &path, size_t maxBytes, const char *consequence, std::string &bytes, Check check)
{
    const SmallFileRead read = readSmallFile(path.c_str(), maxBytes, bytes);
    char problem[PROBLEM_SIZE];
    if (read != SMALL_FILE_READ) {
        warn(path, describeSmallFileRead(read), consequence);
        return false;
    }
    if (!check(bytes, problem, sizeof problem)) {
        warn(path, problem, consequence);
        return false;
    }
    return true;
}

// Where patches.dat may lie: DIGMID's first two places.
std::string patchSetPath(const char *exeFolder)
{
    std::vector<std::string> places{inFolder(exeFolder, PATCH_SET_NAME)};
    if (const char *allegroFolder = getenv("ALLEGRO"))
        places.push_back(inFolder(allegroFolder, PATCH_SET_NAME));
    return firstPresent(places);
}

// DIGMID's patch set, named in the override configuration, which comes before every
// other: DIGMID looks nowhere else.
void pinPatchSet(const std::string &indexPath)
{
    const std::string pinned = "[sound]\npatches = " + indexPath + "\n";
    override_config_data(pinned.c_str(), static_cast<int>(pinned.size()));
}

// The MIDI driver to ask for, with DIGMID's patch set pinned to the checked copy of the
// one at `path`. Without one that passes, DIGMID finds none, and has nothing to play
// when allegro.cfg names it; another driver it names still plays.
int checkedMidiDriver(const char *exeFolder)
{
    const std::string path = patchSetPath(exeFolder);
    std::string bytes;
    if (!path.empty() &&
        readChecked(path, PATCH_SET_MAX_BYTES, WITHOUT_MUSIC, bytes, [](const std::string &b, char *p, size_t n) {
            return checkPatchSet(reinterpret_cast<const unsigned char *>(b.data()), b.size(), p, n) != FALSE;
        })) {
        // DIGMID reads the file again for each tune's instruments, so the copy stays open.
        SealedCopy copy;
        const std::string reached = makeSealedTextCopy(PATCH_SET_NAME, bytes, copy) ? copy.path : path;
        pinPatchSet(reached + PATCH_INDEX_IN_FILE);
        return MIDI_AUTODETECT;
    }
    pinPatchSet(NO_PATCH_SET);
    return get_config_id("sound", "midi_card", MIDI_AUTODETECT) == MIDI_DIGMID ? MIDI_NONE : MIDI_AUTODETECT;
}

} // namespace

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

void useCheckedAllegroConfig(const char *exeFolder)
{
    std::vector<std::string> places{inFolder(exeFolder, CONFIG_FILE_NAME)};
    if (const char *allegroFolder = getenv("ALLEGRO"))
        places.push_back(inFolder(allegroFolder, CONFIG_FILE_NAME));
    if (const char *home = getenv("HOME")) {
        places.push_back(inFolder(home, CONFIG_FILE_NAME));
        places.push_back(inFolder(home, CONFIG_HOME_NAME));
    }
    places.push_back(inFolder(SYSTEM_CONFIG_FOLDER, CONFIG_FILE_NAME));
    places.push_back(inFolder(SYSTEM_CONFIG_FOLDER, SYSTEM_CONFIG_NAME));
    const std::string path = firstPresent(places);
    std::string bytes;
    if (!path.empty() && !readChecked(path, ALLEGRO_CFG_MAX_BYTES, WITHOUT_CONFIG, bytes, checkAllegroConfigText))
        bytes.clear();
    // Named before allegro_init, the file is what Allegro reads then, and it looks for no
    // other. Without a sealed copy an empty name gives an empty configuration.
    SealedCopy copy;
    if (makeSealedTextCopy(CONFIG_FILE_NAME, bytes, copy))
        set_config_file(copy.path);
    else
        set_config_file(bytes.empty() ? "" : path.c_str());
}

void installSound(const char *exeFolder)
{
    const int midi = checkedMidiDriver(exeFolder);
    if (!installSoundWithin(DIGI_AUTODETECT, midi)) {
        char problem[PROBLEM_SIZE];
        snprintf(problem, sizeof problem, "it did not open within %d ms", SOUND_OPEN_BOUND_MS);
        warn(SOUND_OUTPUT_NAME, problem, WITHOUT_SOUND);
        return;
    }
    if (midi_driver != nullptr && midi_driver->id == MIDI_DIGMID && get_mixer_frequency() < MIN_MIXING_RATE_HZ) {
        char problem[PROBLEM_SIZE];
        snprintf(problem, sizeof problem, "the mixer runs at %d Hz, below the %lld Hz its loops were checked for",
                 get_mixer_frequency(), static_cast<long long>(MIN_MIXING_RATE_HZ));
        warn(patchSetPath(exeFolder), problem, WITHOUT_MUSIC);
        remove_sound();
        installSoundWithin(DIGI_AUTODETECT, MIDI_NONE);
    }
}
