#include "main/game_main.h"

#include "data/datafile.h"
#include "main/display_mode.h"
#include "main/game_file_search.h"
#include "main/game_data.h"
#include "main/gamepad.h"
#include "main/level.h"
#include "main/present.h"
#include "main/process_guard.h"
#include "main/program_exit.h"
#include "main/retrace.h"
#include "main/settings.h"
#include "main/sound_setup.h"
#include "main/splash.h"
#include "main/system_report.h"
#include "main/title.h"
#include "main/window_identity.h"

#include <allegro.h>

int runGame()
{
    char exeFolder[GAME_PATH_SIZE];
    executableFolder(exeFolder, sizeof exeFolder);
    static GameFileSearch dataSearch;
    searchGameFile(exeFolder, &dataSearch);
    const char *dataPath = foundGameFilePath(dataSearch);
    if (dataPath)
        lookForSoundFilesBeside(dataPath);

    nameGameWindow();
    // The report needs no display, so it comes first, also when there is none. Without
    // one Allegro has no system driver and its devices would crash.
    const int libraryStarted = allegro_init() == 0;
    if (systemReport())
        return EXIT_CPU_REFUSED;
    if (!libraryStarted)
        endProgram(EXIT_NO_DISPLAY, "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
    endOnLostDisplay();
    if (!dataPath)
        endWithoutGameData(dataSearch);

    // For the MIDI player: Allegro's timer thread wakes for its next note. The game's own
    // clock and rest() sleep on the system clock and need no timer callback.
    install_timer();
    startRetraceClock();
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "");
    install_keyboard();
    installGamepad();
    const Settings settings = readSettings();
    set_color_depth(15);
    set_window_title("Korvale X");
    const int fullScreen = openScreen(settings.startWindowed, settings.scale);
    set_color_conversion(COLORCONV_TOTAL);
    loadGameData(dataPath, dataSearch.openPath);

    showSplash();
    int exitCode = 0;
    if (showTitle()) {
        unload_datafile(gameData);
        gameData = nullptr;
    } else {
        exitCode = runLevel(fullScreen);
    }
    destroyScreenPicture();
    return exitCode;
}
