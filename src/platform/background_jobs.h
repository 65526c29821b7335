#pragma once
// Shared by the files of the game's background manager alone.
#include <pthread.h>

#include <cstddef>

// The background threads' work is small (X events, mixing a fragment, a watch): their
// stacks take far less room than the 8 MB a thread is given by default, which counts
// against a limited address space.
constexpr size_t QUIET_THREAD_STACK_BYTES = size_t{1} << 20;

// Starts a thread that takes no signal (the game's own handlers run on the main thread)
// on a stack of QUIET_THREAD_STACK_BYTES. False, with errno ENOMEM when there was no
// room for it, if it could not start.
bool startQuietThread(pthread_t *thread, void *(*run)(void *), void *arg);

// The signal that cuts a blocked system call short: sent to one thread, it returns
// with EINTR.
int cutShortSignal();

// Jobs registered while this is set are a sound driver's mixer.
void setMixerInstalling(bool installing);
