#include "platform/desktop_link.h"

#include "platform/process_guard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <ctime>

namespace {

// Bounds the wait for a window manager that does not answer the unmap at all.
constexpr long WITHDRAW_WAIT_NS = 250000000;
constexpr long WITHDRAW_POLL_NS = 2000000;
// More items than any property read here holds (_NET_SUPPORTED lists a few hundred):
// a longer one is read in part.
constexpr long MOST_PROPERTY_ITEMS = 4096;
// _NET_WM_FULLSCREEN_MONITORS' last item: the request comes from an application.
constexpr long SOURCE_APPLICATION = 1;

Display *link = nullptr;
Window root = None;
Window watched = None;
int randrEventBase = -1;
Atom netSupported = None;
Atom netCheck = None;
Atom netState = None;
Atom netFullScreen = None;
Atom netFullScreenMonitors = None;
Atom wmState = None;

// A property of 32-bit items: they come as longs from Xlib. `present` tells whether the
// window has the property at all, of whatever type.
std::vector<unsigned long> readItems(Window window, Atom property, Atom type, bool *present = nullptr)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> items;
    if (present != nullptr)
        *present = false;
    if (XGetWindowProperty(link, window, property, 0, MOST_PROPERTY_ITEMS, False, type, &actualType, &format,
                           &count, &after, &data) != Success)
        return items;
    if (present != nullptr)
        *present = actualType != None;
    if (data != nullptr && actualType == type && format == 32) {
        const unsigned long *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

Window checkWindowOf(Window window)
{
    const std::vector<unsigned long> items = readItems(window, netCheck, XA_WINDOW);
    return items.empty() ? None : items.front();
}

void sleepNs(long ns)
{
    const timespec pause = {0, ns};
    nanosleep(&pause, nullptr);
}

bool withdrawn(Window window)
{
    bool present = false;
    const std::vector<unsigned long> state = readItems(window, wmState, wmState, &present);
    return !present || state.empty() || state.front() == WithdrawnState;
}

} // namespace

bool openDesktopLink()
{
    if (link != nullptr)
        return true;
    link = XOpenDisplay(nullptr);
    if (link == nullptr)
        return false;
    quietProtocolErrorsOn(link);
    root = DefaultRootWindow(link);
    netSupported = XInternAtom(link, "_NET_SUPPORTED", False);
    netCheck = XInternAtom(link, "_NET_SUPPORTING_WM_CHECK", False);
    netState = XInternAtom(link, "_NET_WM_STATE", False);
    netFullScreen = XInternAtom(link, "_NET_WM_STATE_FULLSCREEN", False);
    netFullScreenMonitors = XInternAtom(link, "_NET_WM_FULLSCREEN_MONITORS", False);
    wmState = XInternAtom(link, "WM_STATE", False);
    // The root's own ConfigureNotify tells of a new screen size where RandR is missing.
    XSelectInput(link, root, StructureNotifyMask);
    int errorBase = 0;
    if (XRRQueryExtension(link, &randrEventBase, &errorBase))
        XRRSelectInput(link, root, RRScreenChangeNotifyMask);
    else
        randrEventBase = -1;
    return true;
}

bool windowManagerDoesFullScreen()
{
    if (!openDesktopLink())
        return false;
    WmAdvert advert{};
    advert.rootCheckWindow = checkWindowOf(root);
    if (advert.rootCheckWindow != None)
        advert.selfCheckWindow = checkWindowOf(advert.rootCheckWindow);
    advert.supported = readItems(root, netSupported, XA_ATOM);
    return managesFullScreen(advert, netFullScreen);
}

void waitUntilWithdrawn(unsigned long window)
{
    if (!openDesktopLink())
        return;
    for (long waitedNs = 0; waitedNs < WITHDRAW_WAIT_NS && !withdrawn(window); waitedNs += WITHDRAW_POLL_NS)
        sleepNs(WITHDRAW_POLL_NS);
}

void askStateAtMap(unsigned long window, bool fullScreen)
{
    if (!openDesktopLink())
        return;
    if (fullScreen) {
        const unsigned long state[] = {netFullScreen};
        XChangeProperty(link, window, netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(state), 1);
    } else {
        XDeleteProperty(link, window, netState);
    }
    // Done before the map, which comes on Allegro's connection.
    XSync(link, False);
}

void askFullScreenMonitor(unsigned long window, int monitorIndex)
{
    if (!openDesktopLink())
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = netFullScreenMonitors;
    event.xclient.format = 32;
    // Top, bottom, left and right edges all on the one monitor.
    for (int edge = 0; edge < 4; ++edge)
        event.xclient.data.l[edge] = monitorIndex;
    event.xclient.data.l[4] = SOURCE_APPLICATION;
    XSendEvent(link, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(link);
}

bool placeOnScreen(unsigned long window, int *x, int *y)
{
    if (!openDesktopLink())
        return false;
    // The topmost window below the root holding `window`: its frame, or itself.
    Window outer = window;
    for (;;) {
        Window rootReturn = None, parent = None;
        Window *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(link, outer, &rootReturn, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == None)
            break;
        outer = parent;
    }
    Window rootReturn = None;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    return XGetGeometry(link, outer, &rootReturn, x, y, &w, &h, &border, &depth) != 0;
}

bool cornerOnScreen(unsigned long window, int *x, int *y)
{
    if (!openDesktopLink())
        return false;
    Window child = None;
    return XTranslateCoordinates(link, window, root, 0, 0, x, y, &child) != 0;
}

void watchDesktop(unsigned long window)
{
    if (!openDesktopLink())
        return;
    if (window != watched && window != None)
        XSelectInput(link, window, StructureNotifyMask | PropertyChangeMask);
    watched = window;
    // Everything up to here came from the game's own mode set.
    XSync(link, True);
}

DesktopNews readDesktopNews()
{
    DesktopNews news{};
    if (link == nullptr)
        return news;
    while (XPending(link) > 0) {
        XEvent event;
        XNextEvent(link, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == watched && watched != None) {
            news.sizeKnown = true;
            news.widthPx = event.xconfigure.width;
            news.heightPx = event.xconfigure.height;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == root) {
            news.screenChanged = true;
        } else if (event.type == PropertyNotify && event.xproperty.window == watched &&
                   event.xproperty.atom == netState) {
            // Read now: the last state is the one that counts. A deleted state is the
            // window manager letting go of the window, no request.
            bool present = false;
            const std::vector<unsigned long> state = readItems(watched, netState, XA_ATOM, &present);
            news.stateKnown = present;
            news.stateFullScreen = false;
            for (unsigned long atom : state)
                news.stateFullScreen = news.stateFullScreen || atom == netFullScreen;
        } else if (randrEventBase >= 0 && event.type == randrEventBase + RRScreenChangeNotify) {
            XRRUpdateConfiguration(&event);
            news.screenChanged = true;
        }
    }
    return news;
}
