#include "platform/display_flush.h"

// Allegro's X port: XSync on its display under its own X lock, as its background thread
// does it; exported by the library, though no header declares it. Without a display it
// does nothing.
extern "C" void _xwin_flush_buffers(void);

void sendScreenToDisplay()
{
    _xwin_flush_buffers();
}
