#pragma once
// Allegro's background work (reading X events, feeding the sound output), each job on
// a thread of its own that sleeps until it has work: the X job until the X connection
// has something to read, the mixer until its next fragment is due. A sound output that
// stops taking data then stalls the sound alone, never the keys.

// Puts the game's background manager in place of Allegro's. Call once, before
// allegro_init().
void installBackground();

// install_sound(digi, midi, "") with the sound output given SOUND_OPEN_BOUND_MS to open:
// one that still has not opened by then (a FIFO that no program reads, a sound server
// that does not answer) is passed over, and nothing of sound is installed. False then;
// true otherwise, whatever install_sound found. Call after installBackground() and
// allegro_init().
constexpr int SOUND_OPEN_BOUND_MS = 300;
bool installSoundWithin(int digi, int midi);
