#pragma once
// The game's vertical retrace: a steady 70 Hz beat that sleeps between beats
// instead of polling, so a frame costs no more CPU than its drawing.

constexpr int RETRACE_RATE_HZ = 70;

// Starts the beat; call once. It needs no Allegro timer: it sleeps on the system clock.
void startRetraceClock();
// Returns at the next beat, as vsync() does on a 70 Hz display: always after a
// sleep, so that every frame shown stays up for a retrace. After startFrame it
// returns at that frame's beat instead, at once when the frame has run past it.
void waitRetrace();
// Sleeps until the next frame should start: late in its period, by a margin the
// frames' own recent cost sets, so that the keys it reads are as fresh as they can
// be when its picture is shown on the beat. The next waitRetrace is that beat.
void startFrame();
