/*
 * Opens a path without waiting, then checks and reads through that one descriptor, so a path
 * replaced meanwhile cannot swap the file in between. The size is tested before reading and again
 * at each step.
 */
#include "guard/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t READ_STEP_BYTES = 64 * 1024;

SmallFileRead readOpen(int fd, size_t maxBytes, std::string &bytes)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return SMALL_FILE_UNREADABLE;
    if (!S_ISREG(info.st_mode))
        return SMALL_FILE_NOT_REGULAR;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return SMALL_FILE_TOO_LARGE;
    bytes.clear();
    // The file may grow after fstat: one byte past the limit is enough to tell.
    char step[READ_STEP_BYTES];
    for (;;) {
        const ssize_t got = read(fd, step, sizeof step);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SMALL_FILE_UNREADABLE;
        if (got == 0)
            return SMALL_FILE_READ;
        // bytes.size() never exceeds maxBytes here, so the subtraction cannot wrap: with a limit
        // of 100000, a first step of 65536 leaves 34464, and a longer one is refused before it is
        // appended.
        if (static_cast<size_t>(got) > maxBytes - bytes.size())
            return SMALL_FILE_TOO_LARGE;
        bytes.append(step, static_cast<size_t>(got));
    }
}

} // namespace

SmallFileRead readSmallFile(const char *path, size_t maxBytes, std::string &bytes)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? SMALL_FILE_MISSING : SMALL_FILE_UNREADABLE;
    const SmallFileRead result = readOpen(fd, maxBytes, bytes);
    close(fd);
    // Drops a partial read, and the caller's old contents when readOpen returned before its own
    // clear.
    if (result != SMALL_FILE_READ)
        bytes.clear();
    return result;
}

const char *describeSmallFileRead(SmallFileRead result)
{
    switch (result) {
    case SMALL_FILE_READ:
        return "read";
    case SMALL_FILE_MISSING:
        return "missing";
    case SMALL_FILE_NOT_REGULAR:
        return "not a regular file";
    case SMALL_FILE_TOO_LARGE:
        return "too large";
    case SMALL_FILE_UNREADABLE:
        return "cannot be read";
    }
    // Reached only by a value outside the enum.
    return "?";
}
