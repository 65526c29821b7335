#pragma once
// The program's own exit codes and how it ends on a failure of start-up.
#include "data/data_failure.h"

constexpr int EXIT_CPU_REFUSED = 1;
constexpr int EXIT_NO_DISPLAY = 20;
constexpr int EXIT_NO_GAME_DATA = 21;       // krv.dat missing or unreadable
constexpr int EXIT_BAD_GAME_DATA = 22;      // a slot of the wrong type or size
constexpr int EXIT_NO_GRAPHICS_MODE = 23;
constexpr int EXIT_OUT_OF_MEMORY = 24;      // no memory at start-up: the check, the load, a picture, the level
constexpr int EXIT_DISPLAY_LOST = 25;       // the X connection broke while the game ran
constexpr int EXIT_X_PROTOCOL_ERROR = 26;   // the X server refused a request, e.g. on a destroyed window

// Closes the library (and with it the window), writes the message to standard
// error (and, with no terminal there, to the desktop) and ends the process with `exitCode`.
[[noreturn]] void endProgram(int exitCode, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The game's handler of a malformed record (see data/data_failure.h): the reader's
// message and code, shown on the desktop too where endProgram's would be.
[[noreturn]] void endOnDataFailure(const char *message, int exitCode, LibraryAtFailure library);

// Ends with EXIT_OUT_OF_MEMORY and "Korvale X ran out of memory <doing>".
[[noreturn]] void endOutOfMemory(const char *doing);

// Ends with EXIT_NO_GRAPHICS_MODE and Allegro's reason: no screen mode could be set;
// with EXIT_OUT_OF_MEMORY and the reason when memory is that short that it may be why.
[[noreturn]] void endWithoutScreen();
