#include "guard/sealed_copy.h"

#include "support/file_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string BYTES = "slh.ALL.checked bytes";

SealedCopy copyOf(const std::string &bytes, const char *descriptorsFolder = OWN_DESCRIPTORS_FOLDER)
{
    SealedCopy copy;
    EXPECT_TRUE(makeSealedCopy("krv.dat", reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &copy,
                               descriptorsFolder))
        << strerror(errno);
    return copy;
}

// Everything a process holding the copy's name could try: write through the name,
// write, grow or shrink through the copy's own descriptor.
void expectUnchangeable(const SealedCopy &copy)
{
    const int byName = open(copy.path, O_WRONLY);
    if (byName >= 0) {
        EXPECT_EQ(write(byName, "X", 1), -1) << "written through " << copy.path;
        close(byName);
    }
    EXPECT_EQ(pwrite(copy.descriptor, "X", 1, 0), -1);
    EXPECT_EQ(ftruncate(copy.descriptor, 1), -1);
    EXPECT_EQ(ftruncate(copy.descriptor, static_cast<off_t>(BYTES.size()) * 2), -1);
    EXPECT_EQ(fileText(copy.path), BYTES);
}

TEST(SealedCopy, InMemoryIsSealedAgainstEveryChangeAndReadByItsName)
{
    SealedCopy copy = copyOf(BYTES);
    EXPECT_EQ(std::string(copy.path), std::string(OWN_DESCRIPTORS_FOLDER) + "/" + std::to_string(copy.descriptor));
    EXPECT_EQ(copy.folder[0], '\0');
    EXPECT_EQ(fileText(copy.path), BYTES);
    EXPECT_EQ(fileText(copy.path), BYTES) << "read again from the start";
    expectUnchangeable(copy);
    dropSealedCopy(&copy);
    EXPECT_EQ(copy.descriptor, -1);
}

// The sound files' copies stay in memory or are not made: a copy on disk would outlive
// a game that ends without dropping it.
TEST(SealedCopy, InMemoryOnlyFailsWithoutNamesForDescriptors)
{
    SealedCopy copy;
    const auto *bytes = reinterpret_cast<const unsigned char *>(BYTES.data());
    ASSERT_TRUE(makeSealedCopyInMemory("allegro.cfg", bytes, BYTES.size(), &copy));
    EXPECT_EQ(fileText(copy.path), BYTES);
    expectUnchangeable(copy);
    dropSealedCopy(&copy);
    EXPECT_FALSE(makeSealedCopyInMemory("allegro.cfg", bytes, BYTES.size(), &copy, "/nonexistent/fd"));
    EXPECT_EQ(copy.descriptor, -1);
    EXPECT_EQ(copy.folder[0], '\0');
}

// Where the descriptors have no names (no /proc), the copy goes to a private folder:
// read-only, reached only by this user, and gone once dropped.
TEST(SealedCopy, WithoutNamesForDescriptorsIsAReadOnlyFileInAPrivateFolder)
{
    SealedCopy copy = copyOf(BYTES, "/nonexistent/fd");
    ASSERT_NE(copy.folder[0], '\0');
    EXPECT_EQ(std::string(copy.path).rfind(std::string(copy.folder) + "/", 0), 0u) << copy.path;
    struct stat folder, file;
    ASSERT_EQ(stat(copy.folder, &folder), 0);
    ASSERT_EQ(stat(copy.path, &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0400u);
    EXPECT_EQ(fileText(copy.path), BYTES);
    const std::string path = copy.path, folderPath = copy.folder;
    dropSealedCopy(&copy);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_NE(access(folderPath.c_str(), F_OK), 0);
}

TEST(SealedCopy, OfNoBytesIsAnEmptyFile)
{
    SealedCopy copy = copyOf("");
    EXPECT_EQ(fileText(copy.path), "");
    dropSealedCopy(&copy);
}

} // namespace
