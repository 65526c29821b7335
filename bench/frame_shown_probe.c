/* Preloaded into the game by pacing.sh: notes when each frame reaches the X server.
 * Allegro's X driver copies what is drawn on the screen to the window with XShmPutImage
 * (XPutImage without shared memory), one call per blit; the request waits in Xlib's
 * buffer until the next XSync or XFlush, which Allegro's background thread calls every
 * 10 ms. A frame is shown when the first flush after its last copy returns: for XSync,
 * the server has then drawn it. A frame may be copied in several bands from the top
 * down; a copy that starts at or above the row where the one before it started begins
 * the next frame. For every frame, once the next one begins, one line goes to the file
 * KRV_BENCH_FRAMES_OUT:
 *   <last copy, ns> <shown, ns, or 0 if the next frame came before any flush> <flushes in between its bands>
 * in CLOCK_REALTIME nanoseconds, comparable with `date +%s%N`. Allegro makes all these
 * calls under its own X lock, so they never overlap. Nothing else is changed. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int copying;            /* a frame has been copied, at least in part */
static int lastCopyTop;        /* the top row of the last copy */
static long long lastCopyNs;   /* when it was made */
static long long shownNs;      /* the first flush after it, 0 until then */
static int flushesInside;      /* flushes between two copies of one frame */

static long long nowNs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void noteFrame(void)
{
    static FILE *out;
    static int opened;
    if (!opened) {
        opened = 1;
        const char *path = getenv("KRV_BENCH_FRAMES_OUT");
        out = path ? fopen(path, "w") : NULL;
        if (out)
            setvbuf(out, NULL, _IOLBF, 0);
    }
    if (out)
        fprintf(out, "%lld %lld %d\n", lastCopyNs, shownNs, flushesInside);
}

static void imagePut(XImage *image, int sx, int sy, int top, unsigned width, unsigned height)
{
    (void)image, (void)sx, (void)sy, (void)width, (void)height;
    if (copying && top <= lastCopyTop) {
        noteFrame();
        flushesInside = 0;
    } else if (copying && shownNs != 0) {
        ++flushesInside;
    }
    copying = 1;
    lastCopyTop = top;
    lastCopyNs = nowNs();
    shownNs = 0;
}

static void buffersFlushed(void)
{
    if (copying && shownNs == 0)
        shownNs = nowNs();
}

#include "x_image_hooks.h"
