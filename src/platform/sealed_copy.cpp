/*
 * Writes the bytes to an anonymous memory file, seals it and confirms that its /proc path opens
 * that same file. Success leaves the descriptor open, because the path works only while it is.
 */
#include "platform/sealed_copy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so each pass resumes after those already
        // accepted.
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Whether `path` opens the very file `fd` holds.
bool reaches(const char *path, int fd)
{
    struct stat held, reached;
    return fstat(fd, &held) == 0 && stat(path, &reached) == 0 && held.st_dev == reached.st_dev &&
           held.st_ino == reached.st_ino;
}

} // namespace

bool makeSealedCopy(const char *name, const std::string &bytes, char *path, size_t size)
{
    const int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return false;
    const int length = snprintf(path, size, "/proc/self/fd/%d", fd);
    // Sealing must follow writing, because F_SEAL_WRITE refuses later writes; F_SEAL_SEAL then
    // fixes the set of seals.
    if (length > 0 && static_cast<size_t>(length) < size && writeAll(fd, bytes) &&
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0 && reaches(path, fd))
        return true;
    close(fd);
    return false;
}
