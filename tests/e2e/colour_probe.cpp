// Every 15-bit colour as a 15-bit screen shows it, against the present step's table.
//   colour_probe show            a 256x128 window on a 15-bit screen, pixel i of value i,
//                                until killed: the way the game drew at 1x before it scaled
//   colour_probe check SHOT.bmp  the shot of that window against the table for a 32-bit
//                                screen; exit 0 when every colour matches
//   colour_probe desktop         the game's own window at 1x on the desktop as it is, all
//                                colours shown through the present step and read back
//                                from the X server: on a 15-bit desktop each pixel's own
//                                value, on 24/32 bits the 32-bit table's colour, on 16
//                                bits the nearest 5-6-5 colour to it; exit 0 when all are
#include "platform/display_mode.h"
#include "platform/present.h"
#include "platform/screen_scale.h"

#include <allegro.h>
#include <xalleg.h>
#include <cstdio>
#include <cstdlib>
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

// What a screen shows for a level of a channel of `bits` bits: its bits repeated into 8.
int shownLevel(int level, int bits)
{
    return (level << (8 - bits)) | (level >> (2 * bits - 8));
}

// The level of `bits` bits at `shift` in `pixel` shows no farther from the 8-bit
// `value` than any other level does.
bool nearestShown(unsigned long pixel, int shift, int bits, unsigned value)
{
    const int level = static_cast<int>((pixel >> shift) & ((1u << bits) - 1));
    const int distance = abs(shownLevel(level, bits) - static_cast<int>(value));
    for (int other = 0; other < 1 << bits; ++other)
        if (abs(shownLevel(other, bits) - static_cast<int>(value)) < distance)
            return false;
    return true;
}

// The pixel the X server holds for colour c is the one a 15-bit screen shows: the
// depth's own check.
bool shownRight(int depth, unsigned long pixel, int c, uint32_t shown)
{
    switch (depth) {
    case 15: return pixel == static_cast<unsigned long>(c);
    case 16:
        return nearestShown(pixel, 11, 5, (shown >> 16) & 0xFF) && nearestShown(pixel, 5, 6, (shown >> 8) & 0xFF) &&
               nearestShown(pixel, 0, 5, shown & 0xFF);
    default: return (pixel & 0xFFFFFFu) == (shown & 0xFFFFFFu);
    }
}

int desktop()
{
    if (allegro_init() != 0 || install_timer() != 0) {
        fprintf(stderr, "colour_probe: no display: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(15);
    if (openScreen(TRUE, 1) == NO_SCREEN_MODE || !createScreenPicture()) {
        fprintf(stderr, "colour_probe: no window: %s\n", allegro_error);
        return 1;
    }
    for (int c = 0; c < PROBE_W * PROBE_H; ++c)
        reinterpret_cast<uint16_t *>(screenPicture->line[c / PROBE_W])[c % PROBE_W] = static_cast<uint16_t>(c);
    presentPicture();
    // Read back over a connection of its own, as a screenshot would, but as raw pixels:
    // screenshot tools widen 5- and 6-bit channels each their own way.
    Display *display = XOpenDisplay(nullptr);
    XImage *image = display == nullptr ? nullptr
                                       : XGetImage(display, _xwin.window, 0, 0, PROBE_W, PROBE_H, AllPlanes, ZPixmap);
    if (image == nullptr) {
        fprintf(stderr, "colour_probe: the window could not be read\n");
        return 1;
    }
    const int depth = image->depth == 24 ? 32 : image->depth;
    auto shown = std::make_unique<PixelTable>();
    fillPixelTable(*shown, 32);
    int wrong = 0;
    for (int c = 0; c < PROBE_W * PROBE_H; ++c) {
        const unsigned long pixel = XGetPixel(image, c % PROBE_W, c / PROBE_W);
        if (!shownRight(depth, pixel, c, shown->pixel[c]) && wrong++ < 5)
            fprintf(stderr, "colour %04x: the X server holds %lx, a 15-bit screen shows %06x\n", c, pixel,
                    shown->pixel[c] & 0xFFFFFFu);
    }
    // The title's blue, 5-bit (8, 12, 28).
    constexpr int TITLE_BLUE = (8 << 10) | (12 << 5) | 28;
    printf("X depth %d, %d bits a pixel, screen bitmap %d-bit: the title's blue is pixel %lx; %d of %d colours "
           "differ\n",
           image->depth, image->bits_per_pixel, bitmap_color_depth(screen),
           XGetPixel(image, TITLE_BLUE % PROBE_W, TITLE_BLUE / PROBE_W), wrong, PROBE_W * PROBE_H);
    XDestroyImage(image);
    XCloseDisplay(display);
    destroyScreenPicture();
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "show") == 0)
        return show();
    if (argc == 3 && strcmp(argv[1], "check") == 0)
        return check(argv[2]);
    if (argc == 2 && strcmp(argv[1], "desktop") == 0)
        return desktop();
    fputs("usage: colour_probe show | colour_probe check SHOT.bmp | colour_probe desktop\n", stderr);
    return 2;
}
END_OF_MAIN()
