// The sealed copy Allegro is given in place of allegro.cfg and patches.dat: its path
// opens exactly the bytes checked, and nothing can change them afterwards.
#include "platform/sealed_copy.h"
#include "support/file_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

TEST(SealedCopy, ItsPathOpensTheBytesAndNoWriteOrResizeGetsThrough)
{
    const std::string bytes("[sound]\nmidi_card = DIGI\n\0tail", 31);
    char path[64];
    ASSERT_TRUE(makeSealedCopy("allegro.cfg", bytes, path, sizeof path));
    EXPECT_EQ(std::string(path).rfind("/proc/self/fd/", 0), 0u) << path;
    EXPECT_EQ(fileText(path), bytes);
    EXPECT_EQ(fileText(path), bytes) << "read again from the start";

    const int writer = open(path, O_RDWR);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(write(writer, "x", 1), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_NE(ftruncate(writer, 0), 0);
    close(writer);
    EXPECT_EQ(fileText(path), bytes);
}

TEST(SealedCopy, AnEmptyCopyIsAFileOfNoBytes)
{
    char path[64];
    ASSERT_TRUE(makeSealedCopy("allegro.cfg", std::string(), path, sizeof path));
    EXPECT_EQ(fileText(path), "");
    char tooSmall[8];
    EXPECT_FALSE(makeSealedCopy("allegro.cfg", "x", tooSmall, sizeof tooSmall)) << "a path that does not fit";
}

} // namespace
