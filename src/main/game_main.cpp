#include "main/game_main.h"

#include "data/datafile.h"
#include "main/display_mode.h"
#include "main/game_data.h"
#include "main/level.h"
#include "main/program_exit.h"
#include "main/retrace.h"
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
    char dataPath[GAME_PATH_SIZE];
    const int dataFound = findGameFile(GAME_DATA_FILE_NAME, exeFolder, dataPath, sizeof dataPath);
    if (dataFound)
        lookForSoundFilesBeside(dataPath);

    nameGameWindow();
    // Without an X display Allegro has no system driver and its devices crash.
    if (allegro_init() != 0)
        endProgram(EXIT_NO_DISPLAY, "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
    if (systemReport())
        return EXIT_CPU_REFUSED;
    if (!dataFound)
        endWithoutGameData(exeFolder);

    install_timer();
    startRetraceClock();
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "");
    install_keyboard();
    set_color_depth(15);
    set_window_title("Korvale X");
    const int fullScreen = openScreen();
    set_color_conversion(COLORCONV_TOTAL);
    loadGameData(dataPath);

    showSplash();
    if (showTitle()) {
        unload_datafile(gameData);
        gameData = nullptr;
        return 0;
    }
    return runLevel(fullScreen);
}
