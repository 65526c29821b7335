#include "platform/process_guard.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int LAST_STANDARD_DESCRIPTOR = 2;
int lostDisplayExitCode = 1;
constexpr char LOST_DISPLAY_MESSAGE[] = "Korvale X lost the connection to its X display\n";

int leaveOnLostDisplay(Display *)
{
    // Only what is safe from any thread, with Xlib's and Allegro's locks possibly held.
    const ssize_t written = write(STDERR_FILENO, LOST_DISPLAY_MESSAGE, sizeof LOST_DISPLAY_MESSAGE - 1);
    static_cast<void>(written);
    _exit(lostDisplayExitCode);
}

} // namespace

void guardStandardStreams()
{
    for (int fd = 0; fd <= LAST_STANDARD_DESCRIPTOR; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is `fd`. Where /dev/null cannot be
        // opened the descriptor stays closed: there is nothing better to put there.
        const int opened = open("/dev/null", O_RDWR);
        if (opened > LAST_STANDARD_DESCRIPTOR)
            close(opened);
    }
}

void ignoreBrokenPipe()
{
    signal(SIGPIPE, SIG_IGN);
}

void endOnLostDisplay(int exitCode)
{
    lostDisplayExitCode = exitCode;
    XSetIOErrorHandler(leaveOnLostDisplay);
}
