#include "platform/failure_notice.h"

#include "data/ascii_text.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace {

// Debian's path: the one the package depends on, never one from $PATH.
constexpr const char *NOTIFY_SEND = "/usr/bin/notify-send";
constexpr const char *BUS_VARIABLE = "DBUS_SESSION_BUS_ADDRESS";
constexpr size_t BUS_ADDRESS_MAX_BYTES = 1024;
// The longest text one character of a message becomes in the body's markup.
constexpr size_t BODY_ESCAPE_MAX_BYTES = 5;  // &amp;
constexpr int FIRST_DESCRIPTOR_CLOSED = STDERR_FILENO + 1;

bool prepared = false;
posix_spawn_file_actions_t streams;
posix_spawnattr_t attributes;
char busAssignment[sizeof "DBUS_SESSION_BUS_ADDRESS=" + BUS_ADDRESS_MAX_BYTES];
char *environment[] = {busAssignment, nullptr};
char body[FAILURE_NOTICE_MAX_BYTES + BODY_ESCAPE_MAX_BYTES + 1];
char appName[] = "--app-name=Korvale X";
char icon[] = "--icon=korvale";
char endOfOptions[] = "--";
char summary[] = "Korvale X";
char program[] = "notify-send";
char *arguments[] = {program, appName, icon, endOfOptions, summary, body, nullptr};

// A bus address as D-Bus writes them: printable ASCII without spaces, of a sane length.
bool plausibleBusAddress(const char *address)
{
    if (address == nullptr || *address == '\0' || strlen(address) > BUS_ADDRESS_MAX_BYTES)
        return false;
    for (const char *c = address; *c != '\0'; ++c)
        if (*c == ' ' || !asciiPrintable(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// The message as the body of a notification, which notification services may read as
// markup: printable ASCII with &, < and > escaped, and line ends.
void fillBody(const char *message, size_t length)
{
    size_t used = 0;
    for (size_t i = 0; i < length && used < FAILURE_NOTICE_MAX_BYTES; ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        const char *escape = byte == '&' ? "&amp;" : byte == '<' ? "&lt;" : byte == '>' ? "&gt;" : nullptr;
        if (escape != nullptr) {
            memcpy(body + used, escape, strlen(escape));
            used += strlen(escape);
        } else {
            body[used++] = byte == '\n' || asciiPrintable(byte) ? message[i] : '?';
        }
    }
    // The message's own last line end adds nothing to a notification.
    while (used > 0 && body[used - 1] == '\n')
        --used;
    body[used] = '\0';
}

} // namespace

void prepareFailureNotice()
{
    const char *address = getenv(BUS_VARIABLE);
    if (prepared || isatty(STDERR_FILENO) || !plausibleBusAddress(address) || access(NOTIFY_SEND, X_OK) != 0)
        return;
    strcpy(busAssignment, BUS_VARIABLE);
    strcat(busAssignment, "=");
    strcat(busAssignment, address);
    // Whatever notify-send has to say goes nowhere: the game's standard error holds its
    // own message alone. It gets no descriptor of the game's but those.
    posix_spawn_file_actions_init(&streams);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        posix_spawn_file_actions_addopen(&streams, fd, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_addclosefrom_np(&streams, FIRST_DESCRIPTOR_CLOSED);
    // A session of its own, so that the end of the game's terminal session does not end
    // it; no signal blocked or ignored, as the game has them.
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    prepared = true;
}

void sendFailureNotice(const char *message, size_t length)
{
    if (!prepared)
        return;
    fillBody(message, length);
    pid_t child;
    // Not waited for: the process ends right after this, and the notice's own end is
    // then collected by the system.
    posix_spawn(&child, NOTIFY_SEND, &streams, &attributes, arguments, environment);
}
