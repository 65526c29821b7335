#pragma once
// Sound and music with the patch set the game ships with.

// Installs digital sound and MIDI. When Allegro's configuration names no patch
// set and the executable's folder holds none, a patches.dat found where the game
// looks for its data (an installed game keeps it beside krv.dat) is used.
void installGameSound(const char *exeFolder);
