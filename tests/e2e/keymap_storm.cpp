// Changes the keyboard map of the X display in DISPLAY COUNT times in a row, as a tool
// that types text by remapping a spare key for each character does: the spare key (the
// highest keycode) gets a new keysym each time, and every change sends each client a
// MappingNotify. At the end Escape moves onto the spare key: a client that took the
// last change sends ESC from there. Prints the keycode Escape has now.
//   keymap_storm COUNT
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const long count = argc == 2 ? strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0) {
        fprintf(stderr, "usage: keymap_storm COUNT\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "keymap_storm: cannot open the display\n");
        return 1;
    }
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    // Letters a to z in turn, as typed text would bring them.
    constexpr int LETTERS = 26;
    for (long i = 0; i < count; ++i) {
        KeySym sym = XK_a + i % LETTERS;
        XChangeKeyboardMapping(display, maxKeycode, 1, &sym, 1);
    }
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    KeySym none = NoSymbol;
    KeySym escapeSym = XK_Escape;
    XChangeKeyboardMapping(display, escape, 1, &none, 1);
    XChangeKeyboardMapping(display, maxKeycode, 1, &escapeSym, 1);
    XSync(display, False);
    XCloseDisplay(display);
    printf("%d\n", maxKeycode);
    return 0;
}
