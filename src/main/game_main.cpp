#include "main/game_main.h"

#include "data/data_failure.h"
#include "data/datafile.h"
#include "guard/memory_room.h"
#include "main/game_data.h"
#include "main/level.h"
#include "main/program_exit.h"
#include "main/splash.h"
#include "main/system_report.h"
#include "main/title.h"
#include "platform/background.h"
#include "platform/close_request.h"
#include "platform/display_mode.h"
#include "platform/failure_notice.h"
#include "platform/game_window.h"
#include "platform/game_file_search.h"
#include "platform/gamepad.h"
#include "platform/held_warnings.h"
#include "platform/present.h"
#include "platform/process_guard.h"
#include "platform/retrace.h"
#include "platform/settings.h"
#include "platform/sound_setup.h"

#include <allegro.h>
#include <cerrno>

namespace {
// Room for the devices and the first screen: the stacks of Allegro's timer thread (8 MB
// are mapped) and of the sound mixer's, Xlib's input method and keyboard map, a screen
// image. With it no address-space limit (ulimit -v) ends the game inside Xlib, on a
// 320x240 or a 1920x1080 screen: it ends with its own message before.
constexpr uint64_t DEVICES_AND_SCREEN_ROOM_BYTES = uint64_t{16} << 20;
} // namespace

int runGame()
{
    prepareFailureNotice();
    memoryFailureHandler = endOutOfMemory;
    dataFailureHandler = endOnDataFailure;
    char exeFolder[GAME_PATH_SIZE];
    executableFolder(exeFolder, sizeof exeFolder);
    static GameFileSearch dataSearch;
    searchGameFile(exeFolder, &dataSearch);
    const char *dataPath = foundGameFilePath(dataSearch);
    if (dataPath)
        lookForSoundFilesBeside(dataPath);
    useCheckedAllegroConfig(exeFolder);

    nameGameWindow();
    installBackground();
    // The report needs no display, so it comes first, also when there is none. Without
    // one Allegro has no system driver and its devices would crash.
    errno = 0;
    const int libraryStarted = allegro_init() == 0;
    // A failed allocation inside it leaves ENOMEM; a display it cannot reach, another
    // error or none.
    const bool libraryOutOfMemory = !libraryStarted && errno == ENOMEM;
    // The window exists from here on: its faults are the game's own from the start.
    endOnLostDisplay(EXIT_DISPLAY_LOST);
    endOnXProtocolError(EXIT_X_PROTOCOL_ERROR);
    const int refused = systemReport();
    // What start-up found wrong before the report (allegro.cfg) follows it.
    releaseWarnings();
    if (refused)
        return EXIT_CPU_REFUSED;
    if (libraryOutOfMemory)
        endOutOfMemory("starting the library");
    if (!libraryStarted)
        endProgram(EXIT_NO_DISPLAY, "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
    watchCloseRequests();
    if (!dataPath)
        endWithoutGameData(dataSearch);

    // Xlib aborts or crashes when an allocation fails inside it (install_keyboard's input
    // method and keyboard map, the screen's image): they get their room first.
    if (!roomFor(DEVICES_AND_SCREEN_ROOM_BYTES))
        endOutOfMemory("starting the library");
    // For the MIDI player: Allegro's timer thread wakes for its next note. The game's own
    // clock and rest() sleep on the system clock and need no timer callback.
    install_timer();
    startRetraceClock();
    installSound(exeFolder);
    // The library's CTRL+ALT+END would end the game by a signal, where left CONTROL
    // jumps and ALT is half of ALT+ENTER: the game ends only in its own ways.
    three_finger_flag = FALSE;
    install_keyboard();
    installGamepad();
    const Settings settings = readSettings();
    set_color_depth(15);
    set_window_title(GAME_WINDOW_TITLE);
    const int fullScreen = openScreen(settings.startWindowed, settings.scale);
    if (fullScreen == NO_SCREEN_MODE)
        endWithoutScreen();
    if (!createScreenPicture())
        endOutOfMemory("for its 320x240 picture");
    set_color_conversion(COLORCONV_TOTAL);
    loadGameData(dataPath, dataSearch.openPath);

    showSplash();
    int exitCode = 0;
    // The close button or an ending signal during the splash or on the title leaves as
    // ESC there does.
    if (closeRequested() || showTitle()) {
        unload_datafile(gameData);
        gameData = nullptr;
    } else {
        exitCode = runLevel(fullScreen);
    }
    destroyScreenPicture();
    const int signalExitCode = endSignalExitCode();
    return signalExitCode != 0 ? signalExitCode : exitCode;
}
