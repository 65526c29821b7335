#pragma once
// Hooks on the conversion of events read from Allegro's X connection, for the game's
// X input thread: whichever thread reads an event off the connection (a frame's
// flush, a key read), the input thread is woken to hand it to Allegro; and changes of
// the keyboard map are folded into one, so that a storm of them costs Allegro one
// re-read of the whole map instead of one each.
#include <X11/Xlib.h>

#include <cstdint>

// Hooks the display's core events and the keyboard extension's. `wakeFd` is an eventfd
// the input thread waits on. Call with the display open, once the input thread runs.
void hookXEvents(Display *display, int wakeFd);
// The input thread has stopped: events read from here on wake nobody (its eventfd is
// closed next). The hooks stay until the display is closed.
void stopInputWakes();
// The calling thread is the input thread: events it reads itself wake nobody.
void markInputThread();
// Clears the wake-up so that the next event read elsewhere wakes the input thread
// again; call when it wakes, before it reads events.
void takeInputWake(int wakeFd);

// Rebuilds Allegro's keyboard map if the X keyboard map changed since it was last
// built and `minGapNs` have passed since then. Returns the time (CLOCK_MONOTONIC ns)
// at which a change still waiting is due, or -1 when none waits. Call on the input
// thread, holding no X lock.
int64_t rebuildChangedKeymap(int64_t nowNs, int64_t minGapNs);
