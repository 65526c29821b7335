#include "platform/close_request.h"

#include <allegro.h>

#include <atomic>
#include <csignal>

namespace {

// Set by the library's X input thread, read by the main thread.
std::atomic<bool> closePressed{false};
// Set by a signal handler: lock-free, so safe there.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

constexpr int SHELL_SIGNAL_EXIT_BASE = 128;
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

void noteClosePressed()
{
    closePressed.store(true);
}

void noteEndSignal(int signalNumber)
{
    endSignal.store(signalNumber);
}

} // namespace

void watchCloseRequests()
{
    set_close_button_callback(noteClosePressed);
    struct sigaction action = {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the game at once, should the first not get it out.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signalNumber : ENDING_SIGNALS)
        sigaction(signalNumber, &action, nullptr);
    // SIGQUIT asks for the end with a core dump: its own default does that.
    signal(SIGQUIT, SIG_DFL);
}

bool closeRequested()
{
    return closePressed.load() || endSignal.load() != 0;
}

int endSignalExitCode()
{
    const int signalNumber = endSignal.load();
    return signalNumber == 0 ? 0 : SHELL_SIGNAL_EXIT_BASE + signalNumber;
}
