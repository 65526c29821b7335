/* Preloaded into the game by startup.sh: notes when the first picture reaches the X
 * server, and when the first that is not all black does (the splash fade-in's first
 * steps may be black): at the first flush after its copy (see x_image_hooks.h). The
 * window's icon, also put with XPutImage (into a pixmap), is narrower than the screen's
 * rows and is passed over. Writes one line to the file KRV_BENCH_OUT:
 * "<first picture> <first picture not black>", each in milliseconds since
 * KRV_BENCH_T0_NS (CLOCK_REALTIME, taken just before the game was started). Changes
 * nothing else. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Allegro copies whole rows of the screen, which is at least 320 wide. */
enum { SCREEN_MIN_WIDTH_PX = 320 };

enum { NOT_YET, SENT, SHOWN };
static int firstState, colourState;  /* the first picture's, the first not-black one's */
static double firstMs, colourMs;

static int blackRect(XImage *image, int x, int y, unsigned w, unsigned h)
{
    const int bytes = image->bits_per_pixel / 8;
    for (unsigned row = 0; row < h; ++row) {
        const char *line = image->data + (long)(y + (int)row) * image->bytes_per_line + (long)x * bytes;
        for (unsigned i = 0; i < w * (unsigned)bytes; ++i)
            if (line[i] != 0)
                return 0;
    }
    return 1;
}

static void imagePut(XImage *image, int sx, int sy, int dy, unsigned w, unsigned h)
{
    (void)dy;
    if (w < SCREEN_MIN_WIDTH_PX)
        return;
    if (firstState == NOT_YET)
        firstState = SENT;
    if (colourState == NOT_YET && image->bits_per_pixel % 8 == 0 && !blackRect(image, sx, sy, w, h))
        colourState = SENT;
}

static double elapsedMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char *t0 = getenv("KRV_BENCH_T0_NS");
    return t0 ? ((double)now.tv_sec * 1e9 + now.tv_nsec - atof(t0)) / 1e6 : 0;
}

static void buffersFlushed(void)
{
    if (firstState == SENT) {
        firstState = SHOWN;
        firstMs = elapsedMs();
    }
    if (colourState != SENT)
        return;
    colourState = SHOWN;
    colourMs = elapsedMs();
    const char *out = getenv("KRV_BENCH_OUT");
    FILE *file = out ? fopen(out, "w") : NULL;
    if (file) {
        fprintf(file, "%.1f %.1f\n", firstMs, colourMs);
        fclose(file);
    }
}

#include "x_image_hooks.h"
