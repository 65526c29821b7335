#pragma once
// Every object of a loaded datafile used as the game uses its slot: pictures drawn,
// text written with the fonts, tunes walked by Allegro's MIDI player, looped or once, the
// sample played, the palette set; the objects of other slots read. Reads of the loaded blocks go through this instrumented code, so AddressSanitizer
// sees any that Allegro's loader left short.
#include <allegro.h>

// Installs a timer driver that runs nothing by itself: the MIDI player's callback is
// kept so that useDatafile can call it, and no thread is started (the neutral system
// has no timer of its own).
void installStillTimer();

// Uses every object of `data`, nested datafiles included.
void useDatafile(const DATAFILE *data);
