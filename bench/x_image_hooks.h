/* Shared by the probes preloaded into the game: the Xlib calls that put an image on the
 * server and that flush Xlib's buffer to it, each passed on to Xlib and then told to the
 * probe, which defines before including this:
 *   static void imagePut(XImage *image, int sx, int sy, int dy, unsigned width, unsigned height);
 *   static void buffersFlushed(void);
 * Allegro's X driver copies the screen to the window with XShmPutImage (XPutImage
 * without shared memory); the requests reach the server with the next XSync or XFlush. */
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>

typedef Bool (*ShmPutFn)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned, unsigned, Bool);
typedef int (*PutFn)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned, unsigned);
typedef int (*SyncFn)(Display *, Bool);
typedef int (*FlushFn)(Display *);

Bool XShmPutImage(Display *d, Drawable w, GC gc, XImage *image, int sx, int sy, int dx, int dy, unsigned width,
                  unsigned height, Bool sendEvent)
{
    static ShmPutFn real;
    if (!real)
        real = (ShmPutFn)dlsym(RTLD_NEXT, "XShmPutImage");
    const Bool result = real(d, w, gc, image, sx, sy, dx, dy, width, height, sendEvent);
    imagePut(image, sx, sy, dy, width, height);
    return result;
}

int XPutImage(Display *d, Drawable w, GC gc, XImage *image, int sx, int sy, int dx, int dy, unsigned width,
              unsigned height)
{
    static PutFn real;
    if (!real)
        real = (PutFn)dlsym(RTLD_NEXT, "XPutImage");
    const int result = real(d, w, gc, image, sx, sy, dx, dy, width, height);
    imagePut(image, sx, sy, dy, width, height);
    return result;
}

int XSync(Display *d, Bool discard)
{
    static SyncFn real;
    if (!real)
        real = (SyncFn)dlsym(RTLD_NEXT, "XSync");
    const int result = real(d, discard);
    buffersFlushed();
    return result;
}

int XFlush(Display *d)
{
    static FlushFn real;
    if (!real)
        real = (FlushFn)dlsym(RTLD_NEXT, "XFlush");
    const int result = real(d);
    buffersFlushed();
    return result;
}
