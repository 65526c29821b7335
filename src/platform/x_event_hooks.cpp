#include "platform/x_event_hooks.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xlibint.h>
#include <X11/XKBlib.h>
#include <X11/Xproto.h>
#include <atomic>
#include <sys/eventfd.h>
#include <unistd.h>

// Allegro's X port: rebuilds its keycode table and modifier map from the server's,
// under its X lock. Exported by the library, though no header declares it.
extern "C" void _xwin_get_keyboard_mapping(void);

namespace {

using WireToEvent = Bool (*)(Display *, XEvent *, xEvent *);

WireToEvent libraryWireToEvent[LASTEvent];
WireToEvent libraryXkbWireToEvent;
int xkbEventType = -1;
std::atomic<int> inputWakeFd{-1};
std::atomic<bool> inputWakePending{false};
std::atomic<bool> keymapChanged{false};
int64_t keymapBuiltNs;
thread_local bool onInputThread = false;

void wakeInputThread()
{
    if (inputWakePending.exchange(true))
        return;
    const int wakeFd = inputWakeFd.load();
    if (wakeFd < 0)
        return;
    const eventfd_t one = 1;
    // A full counter still wakes the thread, so a failed write loses nothing.
    (void)!write(wakeFd, &one, sizeof one);
}

// Runs with Xlib's display lock held: it calls nothing of Xlib's but the library's own
// conversion. A keyboard map change is kept as a flag instead of an event: Allegro
// re-reads the whole map for each one it sees.
Bool convertEvent(Display *display, XEvent *event, xEvent *wire)
{
    const int type = wire->u.u.type & 0x7f;
    const WireToEvent convert = type == xkbEventType ? libraryXkbWireToEvent : libraryWireToEvent[type];
    if (!convert(display, event, wire))
        return False;
    if (event->type == MappingNotify && event->xmapping.request == MappingKeyboard) {
        keymapChanged = true;
        wakeInputThread();
        return False;
    }
    if (!onInputThread)
        wakeInputThread();
    return True;
}

void rebuildKeymap()
{
    XLOCK();
    Display *display = _xwin.display;
    if (display != nullptr) {
        int minKeycode = 0;
        int maxKeycode = 0;
        XDisplayKeycodes(display, &minKeycode, &maxKeycode);
        // Xlib's own tables, which XLookupString reads, are refreshed as the event
        // would have refreshed them.
        XMappingEvent change{};
        change.type = MappingNotify;
        change.display = display;
        change.request = MappingKeyboard;
        change.first_keycode = minKeycode;
        change.count = maxKeycode - minKeycode + 1;
        XRefreshKeyboardMapping(&change);
        _xwin_get_keyboard_mapping();
    }
    XUNLOCK();
}

} // namespace

void hookXEvents(Display *display, int wakeFd)
{
    inputWakeFd = wakeFd;
    // GenericEvent and above come through the extensions' own conversions.
    for (int type = KeyPress; type < GenericEvent; ++type)
        libraryWireToEvent[type] = XESetWireToEvent(display, type, convertEvent);
    // With the keyboard extension, a change of the map reaches Xlib as the extension's
    // event, which Xlib turns into a core MappingNotify itself. Starting the extension
    // here sets Xlib's conversion for it first, so that it is the one hooked.
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
        xkbEventType = eventBase;
        libraryXkbWireToEvent = XESetWireToEvent(display, eventBase, convertEvent);
    }
}

void stopInputWakes()
{
    inputWakeFd = -1;
}

void markInputThread()
{
    onInputThread = true;
}

void takeInputWake(int wakeFd)
{
    eventfd_t count;
    (void)!read(wakeFd, &count, sizeof count);
    inputWakePending = false;
}

int64_t rebuildChangedKeymap(int64_t nowNs, int64_t minGapNs)
{
    if (!keymapChanged.load())
        return -1;
    const int64_t dueNs = keymapBuiltNs + minGapNs;
    if (nowNs < dueNs)
        return dueNs;
    keymapChanged = false;
    rebuildKeymap();
    keymapBuiltNs = nowNs;
    return -1;
}
