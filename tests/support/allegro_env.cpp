/*
 * Installs Allegro without a screen once per process; the static flag turns later calls into
 * no-ops.
 */
#include "support/allegro_env.h"

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

void useAllegroWithoutScreen()
{
    static bool installed = false;
    if (installed)
        return;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(15);
    installed = true;
}
