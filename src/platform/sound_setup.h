#pragma once
// Where Allegro finds the game's sound configuration and patch set.

// Allegro reads allegro.cfg, and its MIDI synthesiser patches.dat, from the
// executable's folder first and then from the folder named by $ALLEGRO. Naming the
// folder that krv.dat came from lets an installed game (data in share/korvale) find
// the sound files kept beside it. A $ALLEGRO set by the user is left alone.
// Call before allegro_init().
void lookForSoundFilesBeside(const char *dataPath);
