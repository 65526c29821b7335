#pragma once
// The ways out besides ESC: the window's close button (the window manager's
// WM_DELETE_WINDOW) and the signals that ask a program to end (SIGINT from CTRL+C on
// the terminal, SIGTERM, SIGHUP). Each ends the game as ESC does in the level, from the
// splash, the title or the level, with everything released in order.

// Call once after allegro_init: the library's own handlers of those signals shut it
// down from inside the handler while its threads still run, which crashes.
void watchCloseRequests();
// True once the close button was pressed or an ending signal came.
bool closeRequested();
// The code to end with for an ending signal, as a shell reports a process that signal
// ended (128 + its number); 0 when none came.
int endSignalExitCode();
