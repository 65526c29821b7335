// What another X client sees of the game's windows under a desktop (DISPLAY):
//   desktop_probe window          the window showing the game, as "ID WxH+X+Y" (root
//                                 coordinates): the mapped one named "Korvale X", else
//                                 the largest mapped override-redirect top-level window,
//                                 the highest of those
//   desktop_probe monitor         the game's monitor, "WxH+X+Y": RandR's primary, else
//                                 the one holding the pointer, else the first
//   desktop_probe grab keyboard|pointer
//                                 grabs it on the root window and lets go; 0 when granted
//   desktop_probe listed          0 when _NET_CLIENT_LIST holds a mapped "Korvale X"
//   desktop_probe icon            0 when the "Korvale X" window carries a well-formed
//                                 _NET_WM_ICON; prints the sizes
//   desktop_probe first-map MS    waits for the "Korvale X" window to be mapped, then
//                                 watches its place for MS ms; prints "first G" and each
//                                 other geometry seen ("then G after N ms"); 0 when it
//                                 never moved
// Exit 1 when the answer is no, 2 on a usage or connection error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char *GAME_TITLE = "Korvale X";
constexpr int FIND_TIMEOUT_MS = 20000;
constexpr int POLL_INTERVAL_MS = 1;

struct Rect {
    int w = 0, h = 0, x = 0, y = 0;
};

bool operator==(const Rect &a, const Rect &b)
{
    return a.w == b.w && a.h == b.h && a.x == b.x && a.y == b.y;
}

std::string text(const Rect &r)
{
    char s[64];
    snprintf(s, sizeof s, "%dx%d%+d%+d", r.w, r.h, r.x, r.y);
    return s;
}

// The window's name, from _NET_WM_NAME (UTF-8) else WM_NAME.
std::string windowName(Display *d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string name;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    if (XGetWindowProperty(d, w, netName, 0, 256, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 8)
        name.assign(reinterpret_cast<char *>(data), count);
    XFree(data);
    if (!name.empty())
        return name;
    char *old = nullptr;
    if (XFetchName(d, w, &old) && old != nullptr)
        name = old;
    XFree(old);
    return name;
}

bool attributes(Display *d, Window w, XWindowAttributes *a)
{
    return XGetWindowAttributes(d, w, a) != 0;
}

Rect onRoot(Display *d, Window w, const XWindowAttributes &a)
{
    Rect r;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child);
    r.w = a.width;
    r.h = a.height;
    return r;
}

std::vector<Window> children(Display *d, Window w)
{
    Window root, parent, *list = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &list, &count) && list != nullptr)
        out.assign(list, list + count);
    XFree(list);
    return out;
}

// Windows vanish between two requests: their errors mean "not there".
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The first window named like the game, depth first; mapped ones only when asked.
Window findNamed(Display *d, Window under, bool mappedOnly)
{
    for (Window w : children(d, under)) {
        XWindowAttributes a;
        if (!attributes(d, w, &a))
            continue;
        const bool shown = a.map_state == IsViewable;
        if ((shown || !mappedOnly) && windowName(d, w) == GAME_TITLE)
            return w;
        if (shown || !mappedOnly) {
            const Window inner = findNamed(d, w, mappedOnly);
            if (inner != None)
                return inner;
        }
    }
    return None;
}

// Of those as large, the highest in the stack: the one a player sees.
Window largestOverride(Display *d)
{
    Window best = None;
    long bestArea = 0;
    const std::vector<Window> bottomUp = children(d, DefaultRootWindow(d));
    for (auto it = bottomUp.rbegin(); it != bottomUp.rend(); ++it) {
        const Window w = *it;
        XWindowAttributes a;
        if (!attributes(d, w, &a) || a.map_state != IsViewable || !a.override_redirect)
            continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > bestArea) {
            best = w;
            bestArea = area;
        }
    }
    return best;
}

int showWindow(Display *d)
{
    Window w = findNamed(d, DefaultRootWindow(d), true);
    if (w == None)
        w = largestOverride(d);
    XWindowAttributes a;
    if (w == None || !attributes(d, w, &a))
        return 1;
    printf("0x%lx %s\n", w, text(onRoot(d, w, a)).c_str());
    return 0;
}

bool inside(const XRRMonitorInfo &m, int x, int y)
{
    return x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height;
}

int showMonitor(Display *d)
{
    int count = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (monitors == nullptr || count == 0) {
        XRRFreeMonitors(monitors);
        return 1;
    }
    Window rootBack, childBack;
    int px = 0, py = 0, wx, wy;
    unsigned mask;
    XQueryPointer(d, DefaultRootWindow(d), &rootBack, &childBack, &px, &py, &wx, &wy, &mask);
    int chosen = 0;
    for (int i = count - 1; i >= 0; --i)
        if (inside(monitors[i], px, py))
            chosen = i;
    for (int i = 0; i < count; ++i)
        if (monitors[i].primary)
            chosen = i;
    const XRRMonitorInfo &m = monitors[chosen];
    printf("%dx%d%+d%+d\n", m.width, m.height, m.x, m.y);
    XRRFreeMonitors(monitors);
    return 0;
}

const char *grabStatus(int status)
{
    switch (status) {
    case GrabSuccess: return "granted";
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabFrozen: return "GrabFrozen";
    case GrabInvalidTime: return "GrabInvalidTime";
    case GrabNotViewable: return "GrabNotViewable";
    default: return "refused";
    }
}

int grab(Display *d, const char *what)
{
    const Window root = DefaultRootWindow(d);
    int status;
    if (strcmp(what, "keyboard") == 0) {
        status = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
    } else if (strcmp(what, "pointer") == 0) {
        status = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(d, CurrentTime);
    } else {
        return 2;
    }
    XSync(d, False);
    printf("%s grab: %s\n", what, grabStatus(status));
    return status == GrabSuccess ? 0 : 1;
}

std::vector<unsigned long> cardinals(Display *d, Window w, const char *property)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::vector<unsigned long> out;
    // The icons of a window fit well within 16 MB of longs.
    constexpr long MAX_LONGS = 4L << 20;
    if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, MAX_LONGS, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const unsigned long *values = reinterpret_cast<unsigned long *>(data);
        out.assign(values, values + count);
    }
    XFree(data);
    return out;
}

int listed(Display *d)
{
    for (unsigned long w : cardinals(d, DefaultRootWindow(d), "_NET_CLIENT_LIST")) {
        XWindowAttributes a;
        if (attributes(d, w, &a) && a.map_state == IsViewable && windowName(d, w) == GAME_TITLE) {
            printf("listed: 0x%lx\n", w);
            return 0;
        }
    }
    puts("not listed");
    return 1;
}

// Each icon is its width, its height and width x height pixels.
int icon(Display *d)
{
    const Window w = findNamed(d, DefaultRootWindow(d), false);
    if (w == None)
        return puts("no window named Korvale X"), 1;
    const std::vector<unsigned long> v = cardinals(d, w, "_NET_WM_ICON");
    size_t at = 0;
    int icons = 0;
    while (at + 2 <= v.size()) {
        const unsigned long width = v[at], height = v[at + 1];
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || v.size() - at - 2 < width * height)
            return printf("malformed icon at %zu\n", at), 1;
        printf("icon %lux%lu\n", width, height);
        at += 2 + width * height;
        ++icons;
    }
    if (icons == 0 || at != v.size())
        return puts(icons == 0 ? "no _NET_WM_ICON" : "trailing data in _NET_WM_ICON"), 1;
    return 0;
}

int firstMap(Display *d, int watchMs)
{
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(FIND_TIMEOUT_MS);
    Window w = None;
    XWindowAttributes a;
    while (w == None || !attributes(d, w, &a) || a.map_state != IsViewable) {
        if (Clock::now() > giveUp)
            return puts("never mapped"), 1;
        if (w == None)
            w = findNamed(d, DefaultRootWindow(d), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_INTERVAL_MS));
    }
    const Rect first = onRoot(d, w, a);
    printf("first %s\n", text(first).c_str());
    Rect last = first;
    bool moved = false;
    const auto mapped = Clock::now();
    const auto end = mapped + std::chrono::milliseconds(watchMs);
    while (Clock::now() < end && attributes(d, w, &a)) {
        const Rect now = onRoot(d, w, a);
        if (!(now == last)) {
            const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - mapped);
            printf("then %s after %lld ms\n", text(now).c_str(), static_cast<long long>(after.count()));
            moved = true;
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_INTERVAL_MS));
    }
    fflush(stdout);
    return moved ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return fputs("usage: desktop_probe window|monitor|grab WHAT|listed|icon|first-map MS\n", stderr), 2;
    Display *d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return fputs("desktop_probe: cannot open the display\n", stderr), 2;
    XSetErrorHandler(ignoreErrors);
    const std::string command = argv[1];
    int rc = 2;
    if (command == "window")
        rc = showWindow(d);
    else if (command == "monitor")
        rc = showMonitor(d);
    else if (command == "grab" && argc == 3)
        rc = grab(d, argv[2]);
    else if (command == "listed")
        rc = listed(d);
    else if (command == "icon")
        rc = icon(d);
    else if (command == "first-map" && argc == 3)
        rc = firstMap(d, atoi(argv[2]));
    XCloseDisplay(d);
    return rc;
}
