#include "platform/close_request.h"

#include <allegro.h>

#include <atomic>

namespace {

// Set by the library's X input thread, read by the main thread.
std::atomic<bool> closePressed{false};

void noteClosePressed()
{
    closePressed.store(true);
}

} // namespace

void watchCloseButton()
{
    set_close_button_callback(noteClosePressed);
}

bool closeRequested()
{
    return closePressed.load();
}
