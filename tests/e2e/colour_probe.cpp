// Every 15-bit colour as a 15-bit screen shows it, against the present step's table.
//   colour_probe show            a 256x128 window on a 15-bit screen, pixel i of value i,
//                                until killed: the way the game drew at 1x before it scaled
//   colour_probe check SHOT.bmp  the shot of that window against the table for a 32-bit
//                                screen; exit 0 when every colour matches
#include "platform/present.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int PROBE_W = 256;
constexpr int PROBE_H = 128;

int show()
{
    // Without a display allegro_init fails, and the timer would then start on nothing.
    if (allegro_init() != 0) {
        fprintf(stderr, "colour_probe: allegro_init failed: %s\n", allegro_error);
        return 1;
    }
    if (install_timer() != 0) {
        fprintf(stderr, "colour_probe: no timer: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(15);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, PROBE_W, PROBE_H, 0, 0) != 0) {
        fprintf(stderr, "colour_probe: no 15-bit window: %s\n", allegro_error);
        return 1;
    }
    BITMAP *all = create_bitmap_ex(15, PROBE_W, PROBE_H);
    for (int c = 0; c < PROBE_W * PROBE_H; ++c)
        reinterpret_cast<uint16_t *>(all->line[c / PROBE_W])[c % PROBE_W] = static_cast<uint16_t>(c);
    blit(all, screen, 0, 0, 0, 0, PROBE_W, PROBE_H);
    for (;;)
        rest(100);
}

int check(const char *path)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(24);
    set_color_conversion(COLORCONV_NONE);
    BITMAP *shot = load_bitmap(path, nullptr);
    if (shot == nullptr || shot->w != PROBE_W || shot->h != PROBE_H) {
        fprintf(stderr, "%s: not a %dx%d shot\n", path, PROBE_W, PROBE_H);
        return 1;
    }
    auto table = std::make_unique<PixelTable>();
    fillPixelTable(*table, 32);
    int wrong = 0;
    for (int c = 0; c < PROBE_W * PROBE_H; ++c) {
        const int shown = getpixel(shot, c % PROBE_W, c / PROBE_W);
        const uint32_t rgb = static_cast<uint32_t>((getr24(shown) << 16) | (getg24(shown) << 8) | getb24(shown));
        if (rgb != (table->pixel[c] & 0xFFFFFFu) && wrong++ < 5)
            fprintf(stderr, "colour %04x: shown %06x, the table gives %06x\n", c, rgb, table->pixel[c] & 0xFFFFFFu);
    }
    fprintf(stderr, "%d of %d colours differ\n", wrong, PROBE_W * PROBE_H);
    destroy_bitmap(shot);
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "show") == 0)
        return show();
    if (argc == 3 && strcmp(argv[1], "check") == 0)
        return check(argv[2]);
    fputs("usage: colour_probe show | colour_probe check SHOT.bmp\n", stderr);
    return 2;
}
END_OF_MAIN()
