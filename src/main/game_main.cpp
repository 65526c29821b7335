#include "main/game_main.h"

#include <allegro.h>

int runGame()
{
    if (allegro_init() != 0)
        return 1;
    install_keyboard();
    set_color_depth(15);
    set_window_title("Korvale X");
    set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 240, 0, 0);
    while (!key[KEY_ESC])
        rest(10);
    return 0;
}
