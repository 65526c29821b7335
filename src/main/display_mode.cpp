/*
 * Sets one of two screen modes, trying a preferred one first, and ends the program when neither
 * opens. Start-up and switching share that path and differ only in the order they ask for.
 */
#include "main/display_mode.h"

#include "main/program_exit.h"
#include "play/dimensions.h"

#include <allegro.h>

namespace {

int setScreenMode(int fullScreen)
{
    return set_gfx_mode(fullScreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH_PX,
                        SCREEN_HEIGHT_PX, 0, 0);
}

[[noreturn]] void endWithoutScreen()
{
    endProgram(EXIT_NO_GRAPHICS_MODE, "Cannot open a %dx%d screen in 15-bit colour: %s\n", SCREEN_WIDTH_PX,
               SCREEN_HEIGHT_PX, allegro_error);
}

// The first of the two modes that can be set, `first` before `second`.
int setFirstWorkingMode(int first, int second)
{
    // set_gfx_mode answers 0 on success.
    if (setScreenMode(first) == 0)
        return first;
    if (setScreenMode(second) == 0)
        return second;
    endWithoutScreen();
}

} // namespace

int openScreen()
{
    return setFirstWorkingMode(TRUE, FALSE);
}

int switchDisplayMode(int fullScreen)
{
    // The current mode goes second, as the fallback, so the caller must store the answer rather
    // than assume the flag flipped.
    return setFirstWorkingMode(fullScreen ? FALSE : TRUE, fullScreen);
}
