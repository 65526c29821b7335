// Another client on the game's desktop, doing what a window manager or a program beside
// the game does, on the X display in DISPLAY:
//   desktop_client close WINDOW    the close button: WM_DELETE_WINDOW, as a window
//                                  manager sends it (xdotool windowclose destroys instead)
//   desktop_client grab-keyboard   grabs the keyboard and lets it go; exits 0 when the
//                                  grab succeeded, else prints Xlib's status and exits 1
//   desktop_client first-map NAME  waits for a window titled NAME, or the frame a window
//                                  manager put it in, to be mapped on the root, and
//                                  prints where it stood then and a second later, as
//                                  X,Y X,Y
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace {

int closeWindow(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int grabKeyboard(Display *display)
{
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    if (status == GrabSuccess)
        return 0;
    printf("grab status %d (1 AlreadyGrabbed, 2 GrabInvalidTime, 3 GrabNotViewable, 4 GrabFrozen)\n", status);
    return 1;
}

bool titled(Display *display, Window window, const char *name)
{
    char *title = nullptr;
    const bool same = XFetchName(display, window, &title) != 0 && title != nullptr && strcmp(title, name) == 0;
    if (title != nullptr)
        XFree(title);
    return same;
}

// Follows every top-level window's place from its creation through its moves, so that
// the place at its map is known even when it is moved at once after.
int firstMap(Display *display, const char *name)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::map<Window, std::pair<int, int>> places;
    Window frame = None;
    Window mapped = None;
    for (;;) {
        XEvent event;
        if (mapped != None) {
            // A second after the map: the place it stayed at.
            timeval deadline;
            gettimeofday(&deadline, nullptr);
            for (;;) {
                while (XPending(display) > 0) {
                    XNextEvent(display, &event);
                    if (event.type == ConfigureNotify && event.xconfigure.window == mapped)
                        places[mapped] = {event.xconfigure.x, event.xconfigure.y};
                }
                timeval now;
                gettimeofday(&now, nullptr);
                if ((now.tv_sec - deadline.tv_sec) * 1000000 + (now.tv_usec - deadline.tv_usec) > 1000000)
                    break;
                usleep(10000);
            }
            printf(" %d,%d\n", places[mapped].first, places[mapped].second);
            return 0;
        }
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            places[event.xcreatewindow.window] = {event.xcreatewindow.x, event.xcreatewindow.y};
        } else if (event.type == ConfigureNotify) {
            places[event.xconfigure.window] = {event.xconfigure.x, event.xconfigure.y};
        } else if (event.type == ReparentNotify && event.xreparent.parent != root &&
                   titled(display, event.xreparent.window, name)) {
            frame = event.xreparent.parent;
        } else if (event.type == MapNotify &&
                   (event.xmap.window == frame || (frame == None && titled(display, event.xmap.window, name)))) {
            mapped = event.xmap.window;
            const auto place = places.find(mapped);
            if (place == places.end())
                return 1;
            printf("%d,%d", place->second.first, place->second.second);
            fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "desktop_client: cannot open the display\n");
        return 2;
    }
    int result = 2;
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        result = closeWindow(display, static_cast<Window>(strtoul(argv[2], nullptr, 0)));
    else if (argc == 2 && strcmp(argv[1], "grab-keyboard") == 0)
        result = grabKeyboard(display);
    else if (argc == 3 && strcmp(argv[1], "first-map") == 0)
        result = firstMap(display, argv[2]);
    else
        fprintf(stderr, "usage: desktop_client close WINDOW | grab-keyboard | first-map NAME\n");
    XCloseDisplay(display);
    return result;
}
