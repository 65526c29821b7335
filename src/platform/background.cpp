#include "platform/background.h"

#include "platform/background_jobs.h"
#include "platform/clock_time.h"
#include "platform/x_event_hooks.h"

#include <allegro.h>
#include <xalleg.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

// Allegro's X port takes the library's own pthreads manager (the struct below) in
// allegro_init, so the game's functions go into that struct rather than into
// _unix_bg_man. The library's manager runs every job on one thread that wakes every
// millisecond and runs them all every 10 ms; here each job has a thread of its own:
// - the X input job (the one allegro_init registers) sleeps until the X connection has
//   something to read or another thread has read events off it;
// - a sound driver's job (registered inside installSoundWithin) runs once a fragment,
//   the period of the mixer's buffer: a device that stops taking data holds that
//   thread alone;
// - any other job keeps the library's 10 ms.

namespace {

constexpr int MAX_JOBS = 16;
constexpr int64_t LIBRARY_JOB_PERIOD_NS = 10 * NS_PER_MS;
// A safety net for events that reach Xlib's queue by a way no hook sees (an
// extension's own events): the X job looks at the queue at least this often.
constexpr int64_t X_QUEUE_CHECK_NS = 500 * NS_PER_MS;
// Between two rebuilds of Allegro's keyboard map in a storm of map changes; the last
// change is taken at most this long after it came.
constexpr int64_t KEYMAP_REBUILD_GAP_NS = 10 * NS_PER_MS;
// Rounds of Allegro's input handler (a few dozen events each) in one wake-up before the
// X job looks at its wake-ups again.
constexpr int X_ROUNDS_PER_WAKE = 64;
// The mixer is fed a little faster than its period (a sound card's clock and the
// system's differ by far less than this), so that a card whose clock runs ahead never
// drains its buffer; the driver writes only when the card has room, so the extra calls
// cost a poll each. A device with no clock of its own (ALSA's null device) takes the
// fragments as they come: its stream runs this much faster than real time.
constexpr int64_t MIXER_LEAD_NUM = 63;
constexpr int64_t MIXER_LEAD_DEN = 64;
// After a stall the mixer starts its beat again instead of catching up this many
// fragments at once.
constexpr int64_t MIXER_MAX_BEHIND_PERIODS = 4;
// How long stopping a job waits for its call to end before it looks whether the thread
// is blocked on the sound device, and cuts the blocked call short.
constexpr int64_t JOB_STOP_WAIT_NS = 20 * NS_PER_MS;

enum JobKind { JOB_X_INPUT, JOB_MIXER, JOB_LIBRARY_BEAT };

struct Job {
    bg_func func;
    JobKind kind;
    pthread_t thread;
    pid_t tid;
    int wakeFd;
    bool used;
    bool stopping;
    bool inCall;
};

pthread_mutex_t jobsMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t jobsChanged = PTHREAD_COND_INITIALIZER;
Job jobs[MAX_JOBS];
int callsHeldBack;
bool mixerInstalling;

// Its only work is to be there: a blocked system call then returns with EINTR.
void onCutShortSignal(int)
{
}

int64_t monotonicNowNs()
{
    return clockNowNs(CLOCK_MONOTONIC);
}

// Sleeps until one of `fds` is ready or `deadlineNs` (CLOCK_MONOTONIC) has come.
void sleepUntil(pollfd *fds, nfds_t count, int64_t deadlineNs)
{
    const timespec span = timespecOfNs(deadlineNs - monotonicNowNs());
    ppoll(fds, count, &span, nullptr);
}

void drainWake(int wakeFd)
{
    eventfd_t count;
    (void)!read(wakeFd, &count, sizeof count);
}

void wakeJob(const Job &job)
{
    const eventfd_t one = 1;
    (void)!write(job.wakeFd, &one, sizeof one);
}

// Waits until calls are allowed; false once the job is being stopped.
bool enterCall(Job &job)
{
    pthread_mutex_lock(&jobsMutex);
    // A mixer's first call waits for its install to end: an output passed over for
    // its time is removed before the mixer has written to it.
    while ((callsHeldBack > 0 || (job.kind == JOB_MIXER && mixerInstalling)) && !job.stopping)
        pthread_cond_wait(&jobsChanged, &jobsMutex);
    const bool run = !job.stopping;
    job.inCall = run;
    pthread_mutex_unlock(&jobsMutex);
    return run;
}

void leaveCall(Job &job)
{
    pthread_mutex_lock(&jobsMutex);
    job.inCall = false;
    pthread_cond_broadcast(&jobsChanged);
    pthread_mutex_unlock(&jobsMutex);
}

// QueuedAfterReading takes what the connection holds without waiting for more. What
// woke the X job may be the reply to another thread's request, which that thread reads.
bool eventsQueued(Display *display, int mode)
{
    XLOCK();
    const bool queued = XEventsQueued(display, mode) > 0;
    XUNLOCK();
    return queued;
}

void runXInputJob(Job &job)
{
    Display *display = _xwin.display;
    markInputThread();
    pollfd fds[2] = {{job.wakeFd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    // The first pass at once: events may be queued already.
    int64_t deadlineNs = monotonicNowNs();
    for (;;) {
        sleepUntil(fds, 2, deadlineNs);
        takeInputWake(job.wakeFd);
        if (!enterCall(job))
            return;
        bool queued = eventsQueued(display, QueuedAfterReading);
        for (int round = 0; queued && round < X_ROUNDS_PER_WAKE; ++round) {
            job.func(TRUE);
            queued = eventsQueued(display, QueuedAlready);
        }
        const int64_t nowNs = monotonicNowNs();
        const int64_t keymapDueNs = rebuildChangedKeymap(nowNs, KEYMAP_REBUILD_GAP_NS);
        leaveCall(job);
        // Events still queued after the rounds are taken at once, after a look at the
        // wake-ups.
        deadlineNs = queued ? nowNs : keymapDueNs >= 0 ? keymapDueNs : nowNs + X_QUEUE_CHECK_NS;
    }
}

// The driver writes one buffer of buffer_size() sample frames a call.
int64_t mixerPeriodNs()
{
    const int frames = digi_driver != nullptr && digi_driver->buffer_size != nullptr ? digi_driver->buffer_size() : 0;
    const int rate = get_mixer_frequency();
    if (frames <= 0 || rate <= 0)
        return LIBRARY_JOB_PERIOD_NS;
    return int64_t{frames} * NS_PER_S / rate * MIXER_LEAD_NUM / MIXER_LEAD_DEN;
}

void runBeatJob(Job &job, int64_t periodNs)
{
    pollfd wake = {job.wakeFd, POLLIN, 0};
    int64_t dueNs = monotonicNowNs();
    for (;;) {
        if (!enterCall(job))
            return;
        job.func(TRUE);
        leaveCall(job);
        dueNs += periodNs;
        const int64_t nowNs = monotonicNowNs();
        if (nowNs - dueNs > MIXER_MAX_BEHIND_PERIODS * periodNs)
            dueNs = nowNs;
        sleepUntil(&wake, 1, dueNs);
        drainWake(job.wakeFd);
    }
}

// The thread's id is its job's: the job can be looked at in /proc while it blocks.
void *runJob(void *arg)
{
    Job &job = *static_cast<Job *>(arg);
    pthread_mutex_lock(&jobsMutex);
    job.tid = static_cast<pid_t>(syscall(SYS_gettid));
    pthread_mutex_unlock(&jobsMutex);
    switch (job.kind) {
    case JOB_X_INPUT:
        runXInputJob(job);
        break;
    case JOB_MIXER: {
        sigset_t cutShort;
        sigemptyset(&cutShort);
        sigaddset(&cutShort, cutShortSignal());
        pthread_sigmask(SIG_UNBLOCK, &cutShort, nullptr);
        runBeatJob(job, mixerPeriodNs());
        break;
    }
    case JOB_LIBRARY_BEAT:
        runBeatJob(job, LIBRARY_JOB_PERIOD_NS);
        break;
    }
    return nullptr;
}

// The descriptor the thread is blocked writing to, or -1: /proc gives the number of the
// system call it sits in and its arguments, in hexadecimal.
int blockedWriteFd(pid_t tid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(tid));
    FILE *file = fopen(path, "r");
    if (file == nullptr)
        return -1;
    long number = -1;
    unsigned long fd = 0;
    const bool read = fscanf(file, "%ld %lx", &number, &fd) == 2;
    fclose(file);
    const bool writing = read && (number == SYS_write || number == SYS_writev);
    return writing && fd <= INT_MAX ? static_cast<int>(fd) : -1;
}

// The output behind `fd` becomes /dev/null: a write cut short and tried again (as ALSA's
// file plugin does) then goes through.
void divertToNull(int fd)
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    dup2(null, fd);
    close(null);
}

// Stops the job and frees its slot. A mixer blocked writing to its output (a FIFO whose
// reader has stopped) has the output turned into /dev/null and the write cut short, so
// that its call ends: the driver's exit, which comes next, closes the device under the
// device's lock, which that call holds. Called with jobsMutex held.
void stopJob(Job &job)
{
    job.stopping = true;
    wakeJob(job);
    pthread_cond_broadcast(&jobsChanged);
    if (pthread_equal(job.thread, pthread_self())) {
        // From inside its own call (Allegro's close-button exit): it ends when the call does.
        pthread_detach(job.thread);
        job.func = nullptr;
        return;
    }
    while (job.inCall) {
        // jobsChanged waits on the realtime clock, as a statically made condition does.
        const timespec deadline = timespecOfNs(clockNowNs(CLOCK_REALTIME) + JOB_STOP_WAIT_NS);
        if (pthread_cond_timedwait(&jobsChanged, &jobsMutex, &deadline) != ETIMEDOUT || job.kind != JOB_MIXER)
            continue;
        const int fd = blockedWriteFd(job.tid);
        if (fd >= 0) {
            divertToNull(fd);
            pthread_kill(job.thread, cutShortSignal());
        }
    }
    const pthread_t thread = job.thread;
    pthread_mutex_unlock(&jobsMutex);
    pthread_join(thread, nullptr);
    pthread_mutex_lock(&jobsMutex);
    if (job.kind == JOB_X_INPUT)
        stopInputWakes();
    close(job.wakeFd);
    job = Job{};
}

Job *findJob(bg_func func)
{
    for (Job &job : jobs) {
        if (job.used && job.func == func && !job.stopping)
            return &job;
    }
    return nullptr;
}

int initManager()
{
    return 0;
}

int registerJob(bg_func func)
{
    pthread_mutex_lock(&jobsMutex);
    Job *slot = nullptr;
    for (Job &job : jobs) {
        if (!job.used) {
            slot = &job;
            break;
        }
    }
    int result = -1;
    const int wakeFd = slot != nullptr ? eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) : -1;
    if (wakeFd >= 0) {
        *slot = Job{};
        slot->func = func;
        slot->kind = mixerInstalling ? JOB_MIXER : _xwin.display != nullptr ? JOB_X_INPUT : JOB_LIBRARY_BEAT;
        slot->wakeFd = wakeFd;
        slot->used = true;
        // The mixer's thread lets in the signal that cuts its write short.
        result = startQuietThread(&slot->thread, runJob, slot) ? 0 : -1;
        if (result != 0) {
            close(wakeFd);
            *slot = Job{};
        } else if (slot->kind == JOB_X_INPUT) {
            hookXEvents(_xwin.display, wakeFd);
        }
    }
    pthread_mutex_unlock(&jobsMutex);
    return result;
}

int unregisterJob(bg_func func)
{
    pthread_mutex_lock(&jobsMutex);
    Job *job = findJob(func);
    if (job != nullptr)
        stopJob(*job);
    pthread_mutex_unlock(&jobsMutex);
    return job != nullptr ? 0 : -1;
}

void exitManager()
{
    pthread_mutex_lock(&jobsMutex);
    for (Job &job : jobs) {
        if (job.used && job.func != nullptr && !job.stopping)
            stopJob(job);
    }
    pthread_mutex_unlock(&jobsMutex);
}

// Allegro's X port never holds its jobs back while the game runs; the library holds
// them back around changes to what they use, and this keeps its meaning: no call
// starts until they are let go again.
void holdBackCalls()
{
    pthread_mutex_lock(&jobsMutex);
    ++callsHeldBack;
    pthread_mutex_unlock(&jobsMutex);
}

void letCallsGo()
{
    pthread_mutex_lock(&jobsMutex);
    if (--callsHeldBack == 0)
        pthread_cond_broadcast(&jobsChanged);
    pthread_mutex_unlock(&jobsMutex);
}

int callsAreHeldBack()
{
    return callsHeldBack;
}

} // namespace

bool startQuietThread(pthread_t *thread, void *(*run)(void *), void *arg)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, QUIET_THREAD_STACK_BYTES);
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const int failure = pthread_create(thread, &attributes, run, arg);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attributes);
    // No room for the thread's stack: the caller reports it as the lack of memory it is.
    if (failure == EAGAIN || failure == ENOMEM)
        errno = ENOMEM;
    return failure == 0;
}

int cutShortSignal()
{
    return SIGRTMIN + 1;
}

void setMixerInstalling(bool installing)
{
    pthread_mutex_lock(&jobsMutex);
    mixerInstalling = installing;
    pthread_cond_broadcast(&jobsChanged);
    pthread_mutex_unlock(&jobsMutex);
}

void installBackground()
{
    // Without SA_RESTART: the signal cuts a blocked open() or write() short.
    struct sigaction cutShort = {};
    cutShort.sa_handler = onCutShortSignal;
    sigemptyset(&cutShort.sa_mask);
    sigaction(cutShortSignal(), &cutShort, nullptr);

    _bg_man_pthreads.multi_threaded = TRUE;
    _bg_man_pthreads.init = initManager;
    _bg_man_pthreads.exit = exitManager;
    _bg_man_pthreads.register_func = registerJob;
    _bg_man_pthreads.unregister_func = unregisterJob;
    _bg_man_pthreads.enable_interrupts = letCallsGo;
    _bg_man_pthreads.disable_interrupts = holdBackCalls;
    _bg_man_pthreads.interrupts_disabled = callsAreHeldBack;
}
