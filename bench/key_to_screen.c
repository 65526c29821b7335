/* Key to screen: from a key reaching the X server to the first picture of the frame
 * that saw it reaching the server. Run by key_to_screen.sh beside the game, in the level,
 * with the player standing facing right:
 *   key_to_screen PICTURE_GEOMETRY SCALE TRIALS OUT_FILE
 * PICTURE_GEOMETRY (WxH+X+Y) is where the game's picture is on the X screen and SCALE
 * its scale. A tap of LEFT turns the standing player to the left in the very frame that
 * reads it, and RIGHT turns it back; held for less than a pixel's worth of speed, it
 * never moves. The X Damage extension tells when the server draws into the screen;
 * after each drawing the part around the player is read back (XGetImage) and compared
 * with the pictures learnt beforehand of the player facing each way (every step of its
 * standing animation). A key goes in through XTEST at a random moment of the frame; the
 * time from just before it is sent to the arrival of the drawing that completes a
 * picture of the player facing the new way is one line of OUT_FILE, in milliseconds.
 * The key is released as soon as the turn is seen. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

/* The part of the 320x240 picture read back: columns around the player's start
 * (its box is 32 wide at column 144 while the camera stands at 0) above the status strip. */
enum { PROBE_LEFT = 104, PROBE_WIDTH = 112, PROBE_TOP = 0, PROBE_HEIGHT = 220 };
enum { MAX_LOOKS = 4096 };
static const double LEARN_S = 2.0;
static const double TURN_TIMEOUT_S = 1.0;

typedef struct {
    int count;
    uint64_t hash[MAX_LOOKS];
} Looks;

static Display *display;
static int damageEvent;
static int probeX, probeY, probeW, probeH, scale;
static uint32_t *probe;   /* what the screen shows there, one pixel per picture pixel */

static double nowS(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (double)now.tv_sec + now.tv_nsec / 1e9;
}

static void fail(const char *what)
{
    fprintf(stderr, "key_to_screen: %s\n", what);
    exit(1);
}

/* Reads back the part of the probe inside the damaged rectangle. */
static void readBack(int x, int y, int w, int h)
{
    int left = x > probeX ? x : probeX, top = y > probeY ? y : probeY;
    int right = x + w < probeX + probeW ? x + w : probeX + probeW;
    int bottom = y + h < probeY + probeH ? y + h : probeY + probeH;
    if (right <= left || bottom <= top)
        return;
    XImage *image = XGetImage(display, DefaultRootWindow(display), left, top, (unsigned)(right - left),
                              (unsigned)(bottom - top), AllPlanes, ZPixmap);
    if (!image)
        fail("XGetImage failed");
    for (int sy = top; sy < bottom; ++sy) {
        if ((sy - probeY) % scale)
            continue;
        for (int sx = left; sx < right; ++sx)
            if ((sx - probeX) % scale == 0)
                probe[(sy - probeY) / scale * PROBE_WIDTH + (sx - probeX) / scale] =
                    (uint32_t)XGetPixel(image, sx - left, sy - top);
    }
    XDestroyImage(image);
}

static uint64_t probeHash(void)
{
    uint64_t h = 1469598103934665603ULL;
    for (int i = 0; i < PROBE_WIDTH * PROBE_HEIGHT; ++i) {
        h ^= probe[i];
        h *= 1099511628211ULL;
    }
    return h;
}

static int known(const Looks *looks, uint64_t h)
{
    for (int i = 0; i < looks->count; ++i)
        if (looks->hash[i] == h)
            return 1;
    return 0;
}

static void learn(Looks *looks, uint64_t h)
{
    if (!known(looks, h) && looks->count < MAX_LOOKS)
        looks->hash[looks->count++] = h;
}

/* Waits at most `timeoutS` for the server to draw into the probe; answers when the
 * drawing arrived (0 on time-out) and leaves the probe up to date. */
static double nextDrawing(double timeoutS)
{
    const double end = nowS() + timeoutS;
    for (;;) {
        while (XPending(display)) {
            const double arrived = nowS();
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const XDamageNotifyEvent *d = (const XDamageNotifyEvent *)&event;
            readBack(d->area.x, d->area.y, d->area.width, d->area.height);
            return arrived;
        }
        const double left = end - nowS();
        if (left <= 0)
            return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval tv = {(time_t)left, (suseconds_t)((left - (time_t)left) * 1e6)};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &tv);
    }
}

/* Every look of the probe over `seconds`; fails when one of them is in `other`. */
static void learnFor(Looks *looks, const Looks *other, double seconds)
{
    const double end = nowS() + seconds;
    learn(looks, probeHash());
    while (nowS() < end) {
        if (nextDrawing(end - nowS()) == 0)
            break;
        const uint64_t h = probeHash();
        if (other && known(other, h))
            fail("the player looks the same facing either way");
        learn(looks, h);
    }
}

static void sendKey(KeyCode code, int down)
{
    XTestFakeKeyEvent(display, code, down, CurrentTime);
    XFlush(display);
}

/* Presses the key until the probe shows a look of `target` (or one not in `away`,
 * when `target` is still empty); answers the milliseconds from the press, -1 if none. */
static double turn(KeyCode code, const Looks *target, const Looks *away)
{
    const double pressed = nowS();
    sendKey(code, True);
    double seen = -1;
    while (nowS() - pressed < TURN_TIMEOUT_S) {
        const double arrived = nextDrawing(TURN_TIMEOUT_S - (nowS() - pressed));
        if (arrived == 0)
            break;
        const uint64_t h = probeHash();
        if (target->count ? known(target, h) : !known(away, h)) {
            seen = (arrived - pressed) * 1e3;
            break;
        }
    }
    sendKey(code, False);
    return seen;
}

/* Lets the drawings of the last turn settle, then waits a random part of a few frames,
 * so that keys fall at every moment of the game's period. */
static void pause(void)
{
    const double end = nowS() + 0.1 + (double)rand() / RAND_MAX * 0.15;
    while (nowS() < end)
        nextDrawing(end - nowS());
}

int main(int argc, char **argv)
{
    if (argc != 5)
        fail("usage: key_to_screen WxH+X+Y SCALE TRIALS OUT_FILE");
    int w, h, x, y;
    if (sscanf(argv[1], "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
        fail("bad picture geometry");
    scale = atoi(argv[2]);
    const int trials = atoi(argv[3]);
    if (scale < 1 || w != 320 * scale || h != 240 * scale || trials < 1)
        fail("bad scale or trial count");
    probeX = x + PROBE_LEFT * scale;
    probeY = y + PROBE_TOP * scale;
    probeW = PROBE_WIDTH * scale;
    probeH = PROBE_HEIGHT * scale;
    FILE *out = fopen(argv[4], "w");
    if (!out)
        fail("cannot write the output file");
    display = XOpenDisplay(NULL);
    if (!display)
        fail("no display");
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        fail("no XTEST");
    if (!XDamageQueryExtension(display, &damageEvent, &errorBase))
        fail("no DAMAGE");
    probe = calloc((size_t)PROBE_WIDTH * PROBE_HEIGHT, sizeof *probe);
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    readBack(probeX, probeY, probeW, probeH);
    srand((unsigned)time(NULL));

    static Looks facingRight, facingLeft;
    const KeyCode right = XKeysymToKeycode(display, XK_Right), left = XKeysymToKeycode(display, XK_Left);
    learnFor(&facingRight, NULL, LEARN_S);
    if (turn(left, &facingLeft, &facingRight) < 0)
        fail("LEFT did not turn the player");
    learnFor(&facingLeft, &facingRight, LEARN_S);
    fprintf(stderr, "key_to_screen: %d looks facing right, %d facing left\n", facingRight.count, facingLeft.count);

    int missed = 0;
    for (int i = 0; i < trials; ++i) {
        pause();
        const int toRight = i % 2 == 0;
        const double ms = turn(toRight ? right : left, toRight ? &facingRight : &facingLeft, NULL);
        if (ms < 0)
            ++missed;
        else
            fprintf(out, "%.3f\n", ms);
    }
    fclose(out);
    if (missed)
        fprintf(stderr, "key_to_screen: %d of %d keys never showed\n", missed, trials);
    XCloseDisplay(display);
    return missed ? 1 : 0;
}
