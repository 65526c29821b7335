#pragma once
// Shared by the files of the game's background manager alone.

// The signal that cuts a blocked system call short: sent to one thread, it returns
// with EINTR.
int cutShortSignal();

// Jobs registered while this is set are a sound driver's mixer.
void setMixerInstalling(bool installing);
