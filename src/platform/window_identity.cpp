#include "platform/window_identity.h"

#include <allegro.h>
#include <xalleg.h>

// The library's window icon, an XPM it reads when it makes the window. It is
// exported by the library, though no header declares it.
extern "C" void *allegro_icon;

namespace {

// The XPM is C: its rows are string literals kept in char pointers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wwrite-strings"
#include <korvale_icon.xpm>
#pragma GCC diagnostic pop

// WM_CLASS instance and class: the desktop entry matches the window by these.
constexpr const char *WINDOW_INSTANCE_NAME = "korvale";
constexpr const char *WINDOW_CLASS_NAME = "Korvale";

} // namespace

void nameGameWindow()
{
    allegro_icon = korvale_icon_xpm;
    xwin_set_window_name(WINDOW_INSTANCE_NAME, WINDOW_CLASS_NAME);
}
