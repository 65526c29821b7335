#pragma once
// A message that ends the game, shown on the desktop too when nobody may be reading
// standard error: a game started from the desktop's menu writes it nowhere a player
// looks. When standard error is not a terminal and the environment names a session
// bus, the message is handed to notify-send (Debian's libnotify-bin), which sends it to
// the desktop's notification service; the game does not wait for it.
#include <cstddef>

// Decides from standard error and the environment, once, whether notices are sent, and
// prepares all that sending one takes, so that it neither allocates nor takes a lock:
// a lost X connection ends the game from whichever thread met it. Call first at start-up.
void prepareFailureNotice();

// A notification shows no more of a message than this; standard error has it all.
constexpr size_t FAILURE_NOTICE_MAX_BYTES = 2048;

// Starts notify-send with the `length` bytes of `message` (printable ASCII and line ends;
// the rest shown as '?'; cut to FAILURE_NOTICE_MAX_BYTES) when prepareFailureNotice found
// that it should, and returns at once.
void sendFailureNotice(const char *message, size_t length);
