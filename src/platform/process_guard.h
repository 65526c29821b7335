#pragma once
// The process's footing against a hostile environment: closed standard descriptors,
// a reader of standard output that goes away, an X server that goes away or refuses a
// request.

// Xlib's own name for a connection, without the rest of Xlib.
typedef struct _XDisplay Display;

// Opens /dev/null onto whichever of descriptors 0, 1 and 2 is closed. Call first in
// main: otherwise the next file opened (the X connection) takes the free number, and
// the console report is written into it.
void guardStandardStreams();

// Writes to a pipe whose reader has gone fail with EPIPE instead of killing the game:
// the console report's output errors are not looked at, and a lost X connection is
// then reported by Xlib as an I/O error.
void ignoreBrokenPipe();

// When the X connection is lost, the game ends at once with `exitCode` and a
// message on standard error. Xlib's own handler calls exit(), which runs Allegro's exit
// handler from whichever thread met the error while the others still draw; this one
// leaves with _exit. Allegro 4.4 installs no handler of its own, so this one holds
// through every set_gfx_mode; call it after allegro_init.
void endOnLostDisplay(int exitCode);

// When the X server answers a request with an error (another client destroyed the
// game's window, say), the game ends at once with `exitCode` and a message naming the
// error and the request. Xlib's own handler calls exit(), whose exit handlers wait for a
// lock that Allegro's X input thread may hold; this one leaves with _exit. Allegro 4.4.3
// and its modules set no handler of their own (none imports XSetErrorHandler), so one
// call after allegro_init holds for the whole run.
void endOnXProtocolError(int exitCode);

// Errors on `display`, a connection of the game's own that asks about other clients'
// windows (a window manager's check window may be gone), are answered by the request's
// status instead of ending the game. One such connection at a time.
void quietProtocolErrorsOn(Display *display);
