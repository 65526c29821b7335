#include "platform/background.h"
#include "platform/background_jobs.h"
#include "platform/clock_time.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

// Opening a sound output can block for ever inside install_sound: ALSA's file plugin
// opens a FIFO for writing, which waits for a reader; a sound server may never answer.
// Once the bound has passed, a watcher thread cuts the calling thread's system call
// short whenever it finds the thread waiting in one, again and again until
// install_sound returns: the output then counts as passed over. A thread that is slow
// only because the machine is busy (running, or between calls) is left to go on.

namespace {

// Between two signals once the bound has passed: a driver may try several opens.
constexpr int64_t CUT_SHORT_REPEAT_NS = 10 * NS_PER_MS;

struct SoundOpenWatch {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed;
    pthread_t installer;
    pid_t installerTid;
    bool done = false;
    bool overran = false;
};

timespec monotonicAfter(int64_t ns)
{
    return timespecOfNs(clockNowNs(CLOCK_MONOTONIC) + ns);
}

// The thread sleeps in the kernel until something happens ("S" in /proc), as a process
// does in open() until a FIFO's reader comes.
bool waitsInSystemCall(pid_t tid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    FILE *file = fopen(path, "r");
    if (file == nullptr)
        return false;
    char stat[512];
    const size_t length = fread(stat, 1, sizeof stat - 1, file);
    fclose(file);
    stat[length] = '\0';
    // The name in parentheses may hold anything; the state follows its last ')'.
    const char *nameEnd = strrchr(stat, ')');
    return nameEnd != nullptr && nameEnd[1] == ' ' && nameEnd[2] == 'S';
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
        if (waitsInSystemCall(watch.installerTid)) {
            watch.overran = true;
            pthread_kill(watch.installer, cutShortSignal());
        }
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
    watch.installerTid = static_cast<pid_t>(syscall(SYS_gettid));

    pthread_t watcher;
    const bool watching = startQuietThread(&watcher, watchSoundOpen, &watch);

    setMixerInstalling(true);
    const int installed = install_sound(digi, midi, "");

    if (watching) {
        pthread_mutex_lock(&watch.mutex);
        watch.done = true;
        pthread_cond_signal(&watch.changed);
        pthread_mutex_unlock(&watch.mutex);
        pthread_join(watcher, nullptr);
    }
    pthread_cond_destroy(&watch.changed);
    // An output cut short may still count as open (ALSA's file plugin carries on without
    // its file), and a MIDI driver may have opened after it: all of it goes while the
    // mixer is still held back, before it has written once, and the game plays silent.
    if (watch.overran && installed == 0)
        remove_sound();
    setMixerInstalling(false);
    return !watch.overran;
}
