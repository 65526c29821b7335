#include "platform/background.h"
#include "platform/background_jobs.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <pthread.h>

// Opening a sound output can block for ever inside install_sound: ALSA's file plugin
// opens a FIFO for writing, which waits for a reader; a sound server may never answer.
// A watcher thread cuts the calling thread's blocked system calls short once the bound
// has passed, again and again until install_sound returns: the driver's open then
// fails, and Allegro passes over the driver.

namespace {

constexpr int64_t NS_PER_S = 1000000000;
constexpr int64_t NS_PER_MS = 1000000;
// Between two signals once the bound has passed: a driver may try several opens.
constexpr int64_t CUT_SHORT_REPEAT_NS = 10 * NS_PER_MS;

struct SoundOpenWatch {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed;
    pthread_t installer;
    bool done = false;
    bool overran = false;
};

timespec monotonicAfter(int64_t ns)
{
    timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    const int64_t sumNs = int64_t{at.tv_nsec} + ns % NS_PER_S;
    at.tv_sec += static_cast<time_t>(ns / NS_PER_S + sumNs / NS_PER_S);
    at.tv_nsec = static_cast<long>(sumNs % NS_PER_S);
    return at;
}

void *watchSoundOpen(void *arg)
{
    SoundOpenWatch &watch = *static_cast<SoundOpenWatch *>(arg);
    pthread_mutex_lock(&watch.mutex);
    timespec deadline = monotonicAfter(SOUND_OPEN_BOUND_MS * NS_PER_MS);
    while (!watch.done) {
        if (pthread_cond_timedwait(&watch.changed, &watch.mutex, &deadline) != ETIMEDOUT)
            continue;
        // Under the mutex: once install_sound has returned, no signal is sent.
        watch.overran = true;
        pthread_kill(watch.installer, cutShortSignal());
        deadline = monotonicAfter(CUT_SHORT_REPEAT_NS);
    }
    pthread_mutex_unlock(&watch.mutex);
    return nullptr;
}

} // namespace

bool installSoundWithin(int digi, int midi)
{
    SoundOpenWatch watch;
    pthread_condattr_t monotonic;
    pthread_condattr_init(&monotonic);
    pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
    pthread_cond_init(&watch.changed, &monotonic);
    pthread_condattr_destroy(&monotonic);
    watch.installer = pthread_self();

    // The watcher takes no signal meant for the game.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t watcher;
    const bool watching = pthread_create(&watcher, nullptr, watchSoundOpen, &watch) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    setMixerInstalling(true);
    const int installed = install_sound(digi, midi, "");
    setMixerInstalling(false);

    if (watching) {
        pthread_mutex_lock(&watch.mutex);
        watch.done = true;
        pthread_cond_signal(&watch.changed);
        pthread_mutex_unlock(&watch.mutex);
        pthread_join(watcher, nullptr);
    }
    pthread_cond_destroy(&watch.changed);
    if (!watch.overran)
        return true;
    // An output cut short may still count as open (ALSA's file plugin carries on without
    // its file), and a MIDI driver may have opened after it: all of it goes, before the
    // mixer has run once, and the game plays silent.
    if (installed == 0)
        remove_sound();
    return false;
}
