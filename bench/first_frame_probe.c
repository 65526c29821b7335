/* Preloaded into the game by startup.sh: notes when the first frame reaches the screen.
 * The first blit to `screen` is the first step of the splash fade-in. It writes the
 * milliseconds since KRV_BENCH_T0_NS (CLOCK_REALTIME, taken just before the game was
 * started) to the file KRV_BENCH_OUT and changes nothing else. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct BITMAP BITMAP;

typedef void (*BlitFn)(BITMAP *, BITMAP *, int, int, int, int, int, int);

void blit(BITMAP *source, BITMAP *dest, int sx, int sy, int dx, int dy, int w, int h)
{
    static BlitFn realBlit;
    static BITMAP **screen;  /* Allegro's, looked up at run time */
    static int noted;
    if (realBlit == NULL) {
        realBlit = (BlitFn)dlsym(RTLD_NEXT, "blit");
        screen = (BITMAP **)dlsym(RTLD_DEFAULT, "screen");
    }
    realBlit(source, dest, sx, sy, dx, dy, w, h);
    if (noted || screen == NULL || dest != *screen)
        return;
    noted = 1;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char *t0 = getenv("KRV_BENCH_T0_NS");
    const char *out = getenv("KRV_BENCH_OUT");
    if (t0 == NULL || out == NULL)
        return;
    const long long elapsedNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(t0);
    FILE *file = fopen(out, "w");
    if (file != NULL) {
        fprintf(file, "%.1f\n", elapsedNs / 1e6);
        fclose(file);
    }
}
