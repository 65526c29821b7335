#pragma once
// Where Allegro finds the game's sound configuration and patch set, and that it reads
// only checked bytes of them.

// Allegro reads allegro.cfg, and its MIDI synthesiser patches.dat, from the
// executable's folder first and then from the folder named by $ALLEGRO. Naming the
// folder that krv.dat came from lets an installed game (data in share/games/korvale) find
// the sound files kept beside it. A $ALLEGRO set by the user is left alone.
// Call before allegro_init().
void lookForSoundFilesBeside(const char *dataPath);

// Finds allegro.cfg where Allegro would (beside the executable, in $ALLEGRO's folder,
// ~/allegro.cfg, ~/.allegrorc, /etc/allegro.cfg, /etc/allegrorc), checks it and has
// Allegro read exactly the bytes checked. One that fails the check is passed over with
// a one-line warning on standard error, as if there were none: Allegro then runs on its
// own defaults. Call after lookForSoundFilesBeside() and before allegro_init().
void useCheckedAllegroConfig(const char *exeFolder);

// install_sound(), with Allegro's synthesiser (DIGMID) playing from a checked
// patches.dat (beside the executable, else in $ALLEGRO's folder) and from nothing else.
// Without one that passes the check (passed over with a one-line warning), DIGMID has
// nothing to play, and the game plays without music when allegro.cfg names DIGMID; so
// too when the mixer runs below the rate the check assumes.
void installSound(const char *exeFolder);
