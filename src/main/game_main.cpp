#include "main/game_main.h"

#include "data/datafile.h"
#include "main/game_data.h"
#include "main/level.h"
#include "main/program_exit.h"
#include "main/splash.h"
#include "main/system_report.h"
#include "main/title.h"
#include "platform/display_mode.h"
#include "platform/game_file_search.h"
#include "platform/gamepad.h"
#include "platform/present.h"
#include "platform/process_guard.h"
#include "platform/retrace.h"
#include "platform/settings.h"
#include "platform/sound_setup.h"
#include "platform/window_identity.h"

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
    useCheckedAllegroConfig(exeFolder);

    nameGameWindow();
    // The report needs no display, so it comes first, also when there is none. Without
    // one Allegro has no system driver and its devices would crash.
    const int libraryStarted = allegro_init() == 0;
    if (systemReport())
        return EXIT_CPU_REFUSED;
    if (!libraryStarted)
        endProgram(EXIT_NO_DISPLAY, "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
    endOnLostDisplay(EXIT_DISPLAY_LOST);
    if (!dataPath)
        endWithoutGameData(dataSearch);

    // For the MIDI player: Allegro's timer thread wakes for its next note. The game's own
    // clock and rest() sleep on the system clock and need no timer callback.
    install_timer();
    startRetraceClock();
    installSound(exeFolder);
    install_keyboard();
    installGamepad();
    const Settings settings = readSettings();
    set_color_depth(15);
    set_window_title("Korvale X");
    const int fullScreen = openScreen(settings.startWindowed, settings.scale);
    if (fullScreen == NO_SCREEN_MODE)
        endWithoutScreen();
    if (!createScreenPicture())
        endProgram(EXIT_OUT_OF_MEMORY, "Korvale X ran out of memory for its 320x240 picture\n");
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
