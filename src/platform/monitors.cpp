#include "platform/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

// The question goes over a short-lived connection of its own rather than Allegro's:
// Allegro's background thread reads events and flushes the screen on its connection
// under its lock every 10 ms, and holding that lock over these round trips would stall
// both, while a second connection costs about a millisecond, at start-up and at each
// ALT+ENTER only. It also leaves no extension state behind on Allegro's connection.

namespace {

// RandR 1.5, the first to know monitors apart from outputs.
constexpr int RANDR_MONITORS_MAJOR = 1;
constexpr int RANDR_MONITORS_MINOR = 5;

bool hasRandrMonitors(Display *display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > RANDR_MONITORS_MAJOR || (major == RANDR_MONITORS_MAJOR && minor >= RANDR_MONITORS_MINOR));
}

void addRandrMonitors(Display *display, Window root, std::vector<Monitor> &monitors)
{
    int count = 0;
    XRRMonitorInfo *info = XRRGetMonitors(display, root, True, &count);
    if (info == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        monitors.push_back({{info[i].x, info[i].y, info[i].width, info[i].height}, info[i].primary != 0});
    XRRFreeMonitors(info);
}

// Xinerama marks no screen primary.
void addXineramaScreens(Display *display, std::vector<Monitor> &monitors)
{
    int eventBase = 0, errorBase = 0;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
        return;
    int count = 0;
    XineramaScreenInfo *info = XineramaQueryScreens(display, &count);
    if (info == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        monitors.push_back({{info[i].x_org, info[i].y_org, info[i].width, info[i].height}, false});
    XFree(info);
}

} // namespace

MonitorLayout askMonitorLayout(const ScreenRect &desktop)
{
    MonitorLayout layout{desktop, {}, false, 0, 0};
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return layout;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    layout.screen = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    if (hasRandrMonitors(display))
        addRandrMonitors(display, root, layout.monitors);
    if (layout.monitors.empty())
        addXineramaScreens(display, layout.monitors);
    Window rootReturn = None, child = None;
    int winX = 0, winY = 0;
    unsigned int buttons = 0;
    layout.pointerKnown = XQueryPointer(display, root, &rootReturn, &child, &layout.pointerX, &layout.pointerY,
                                        &winX, &winY, &buttons) != False;
    XCloseDisplay(display);
    return layout;
}
