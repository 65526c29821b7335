#pragma once
// The game's vertical retrace: a steady 70 Hz beat that sleeps between beats
// instead of polling, so a frame costs no more CPU than its drawing.

constexpr int RETRACE_RATE_HZ = 70;

// Starts the beat. Call once, after install_timer().
void startRetraceClock();
// Returns at the next beat, as vsync() does on a 70 Hz display: always after a
// sleep, so that every frame shown stays up for a retrace.
void waitRetrace();
