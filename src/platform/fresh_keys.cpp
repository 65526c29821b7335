#include "platform/fresh_keys.h"

// Allegro's X port: under its X lock, an XSync (which brings in every event the server
// has sent so far) and then the queued events handed to the keyboard handler, as its
// background thread does it. Exported by the library, though no header declares it.
extern "C" void _xwin_handle_input(void);

void readKeysNow()
{
    _xwin_handle_input();
}
