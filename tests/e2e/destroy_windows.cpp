// Destroys every top-level window of the X display in DISPLAY, as another client may do
// to the game's: its next request on them then fails with an X protocol error, while
// its connection stays up (unlike xdotool windowkill, which closes the connection).
// Prints how many it destroyed.
#include <X11/Xlib.h>
#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "destroy_windows: cannot open the display\n");
        return 1;
    }
    Window root, parent;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        fprintf(stderr, "destroy_windows: cannot list the windows\n");
        return 1;
    }
    for (unsigned i = 0; i < count; ++i)
        XDestroyWindow(display, children[i]);
    XFree(children);
    XSync(display, False);
    XCloseDisplay(display);
    printf("%u\n", count);
    return 0;
}
