/*
 * Puts bytes behind a path that can be opened by name: a sealed memory file reached through a
 * folder of descriptors or, when that fails, a file in a new folder under /tmp. SealedCopy carries
 * the open descriptor, the path and, for the disk copy, the folder, and dropSealedCopy works from
 * these. The descriptor has to stay open while the memory copy is in use, as its path is made from
 * the descriptor's number.
 */
#include "guard/sealed_copy.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned ALL_SEALS = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
constexpr char DISK_FOLDER_TEMPLATE[] = "/tmp/korvale-XXXXXX";
constexpr mode_t READ_ONLY_MODE = 0400;

// All of `bytes`, a file size limit answered with EFBIG rather than SIGXFSZ.
bool writeAll(int fd, const unsigned char *bytes, size_t size)
{
    // Signal handling is process-wide, so the earlier action is saved here and put back before
    // returning.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    size_t done = 0;
    while (done < size) {
        // A write may take only part of the bytes; the loop goes on from `done`.
        const ssize_t written = write(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += static_cast<size_t>(written);
    }
    const int writeError = errno;
    sigaction(SIGXFSZ, &before, nullptr);
    errno = writeError;
    return done == size;
}

// Closes `fd` and returns false, keeping the errno of what failed.
bool closeFailed(int fd)
{
    const int failure = errno;
    close(fd);
    errno = failure;
    return false;
}

// Device and inode together identify a file. stat follows links, so an entry in the descriptors
// folder is judged by the file it leads to.
bool sameFile(int fd, const char *path)
{
    struct stat held, reached;
    return fstat(fd, &held) == 0 && stat(path, &reached) == 0 && held.st_dev == reached.st_dev &&
           held.st_ino == reached.st_ino;
}

bool copyOnDisk(const char *name, const unsigned char *bytes, size_t size, SealedCopy *copy)
{
    snprintf(copy->folder, sizeof copy->folder, "%s", DISK_FOLDER_TEMPLATE);
    // mkdtemp replaces the X's in place, so the path can be built only after it.
    if (mkdtemp(copy->folder) == nullptr)
        return false;
    const int length = snprintf(copy->path, sizeof copy->path, "%s/%s", copy->folder, name);
    // The read-only mode binds later opens; this descriptor can still write. O_EXCL refuses a name
    // that already exists.
    const int fd = length > 0 && static_cast<size_t>(length) < sizeof copy->path
                       ? open(copy->path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, READ_ONLY_MODE)
                       : -1;
    if (fd >= 0 && writeAll(fd, bytes, size)) {
        copy->descriptor = fd;
        return true;
    }
    // The clean-up calls below may overwrite errno.
    const int failure = errno;
    if (fd >= 0)
        close(fd);
    unlink(copy->path);
    rmdir(copy->folder);
    errno = failure;
    return false;
}

} // namespace

bool makeSealedCopyInMemory(const char *name, const unsigned char *bytes, size_t size, SealedCopy *copy,
                          const char *descriptorsFolder)
{
    copy->descriptor = -1;
    copy->path[0] = '\0';
    copy->folder[0] = '\0';
    const int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return false;
    // The seals come after the bytes, since F_SEAL_WRITE would refuse the write; F_SEAL_SEAL then
    // keeps the set of seals as it is.
    if (!writeAll(fd, bytes, size) || fcntl(fd, F_ADD_SEALS, ALL_SEALS) != 0)
        return closeFailed(fd);
    const int length = snprintf(copy->path, sizeof copy->path, "%s/%d", descriptorsFolder, fd);
    if (length < 0 || static_cast<size_t>(length) >= sizeof copy->path || !sameFile(fd, copy->path)) {
        // A path cut short or leading to another file sets no errno itself.
        errno = ENOENT;
        return closeFailed(fd);
    }
    copy->descriptor = fd;
    copy->folder[0] = '\0';
    return true;
}

bool makeSealedCopy(const char *name, const unsigned char *bytes, size_t size, SealedCopy *copy,
                    const char *descriptorsFolder)
{
    // The template's size, 20, already counts the closing zero; the 1 is for the slash.
    static_assert(sizeof DISK_FOLDER_TEMPLATE + NAME_MAX_LENGTH + 1 <= SEALED_COPY_PATH_SIZE, "room for the path");
    if (strlen(name) > NAME_MAX_LENGTH) {
        errno = ENAMETOOLONG;
        return false;
    }
    return makeSealedCopyInMemory(name, bytes, size, copy, descriptorsFolder) || copyOnDisk(name, bytes, size, copy);
}

void dropSealedCopy(SealedCopy *copy)
{
    if (copy->descriptor >= 0)
        close(copy->descriptor);
    copy->descriptor = -1;
    // Only a disk copy has a folder. Its file goes first because rmdir takes only an empty folder.
    // With the fields cleared afterwards, a second call does nothing.
    if (copy->folder[0] != '\0') {
        unlink(copy->path);
        rmdir(copy->folder);
    }
    copy->path[0] = '\0';
    copy->folder[0] = '\0';
}
