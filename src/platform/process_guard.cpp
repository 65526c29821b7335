#include "platform/process_guard.h"

#include "platform/failure_notice.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int LAST_STANDARD_DESCRIPTOR = 2;
int lostDisplayExitCode = 1;
constexpr char LOST_DISPLAY_MESSAGE[] = "Korvale X lost the connection to its X display\n";
int protocolErrorExitCode = 1;
std::atomic<Display *> quietDisplay{nullptr};
constexpr char PROTOCOL_ERROR_START[] = "Korvale X ended on an X protocol error (error ";
constexpr char PROTOCOL_ERROR_REQUEST[] = ", request ";
constexpr char PROTOCOL_ERROR_END[] = ")\n";
constexpr size_t PROTOCOL_ERROR_TEXT_SIZE = 128;
constexpr int DECIMAL_BASE = 10;

// Appends `text` without its terminator at `at`; the buffer is sized for the longest message.
template <size_t SIZE>
char *appendText(char *at, const char (&text)[SIZE])
{
    memcpy(at, text, SIZE - 1);
    return at + SIZE - 1;
}

char *appendNumber(char *at, unsigned number)
{
    char digits[3 * sizeof number];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % DECIMAL_BASE);
        number /= DECIMAL_BASE;
    } while (number != 0);
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// Only what is safe from any thread, with Xlib's and Allegro's locks possibly held:
// Xlib's own handlers call exit(), whose exit handlers take those locks.
[[noreturn]] void leaveWith(const char *message, size_t length, int exitCode)
{
    const ssize_t written = write(STDERR_FILENO, message, length);
    static_cast<void>(written);
    sendFailureNotice(message, length);
    _exit(exitCode);
}

int leaveOnLostDisplay(Display *)
{
    leaveWith(LOST_DISPLAY_MESSAGE, sizeof LOST_DISPLAY_MESSAGE - 1, lostDisplayExitCode);
}

// Called by Xlib from whichever thread read the error: nothing here takes a lock or
// allocates.
int leaveOnProtocolError(Display *display, XErrorEvent *error)
{
    if (display == quietDisplay.load())
        return 0;
    char text[PROTOCOL_ERROR_TEXT_SIZE];
    char *at = appendText(text, PROTOCOL_ERROR_START);
    at = appendNumber(at, error->error_code);
    at = appendText(at, PROTOCOL_ERROR_REQUEST);
    at = appendNumber(at, error->request_code);
    at = appendText(at, PROTOCOL_ERROR_END);
    leaveWith(text, static_cast<size_t>(at - text), protocolErrorExitCode);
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

void endOnXProtocolError(int exitCode)
{
    protocolErrorExitCode = exitCode;
    XSetErrorHandler(leaveOnProtocolError);
}

void quietProtocolErrorsOn(Display *display)
{
    quietDisplay.store(display);
}
