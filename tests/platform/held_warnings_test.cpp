// The game's warnings: held, in order, until the console report is out; written at once
// after that; one line each, however long.
#include "platform/held_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// One process, one release: the whole life of the warnings in one test.
TEST(HeldWarnings, HeldInOrderUntilReleasedThenWrittenAtOnce)
{
    testing::internal::CaptureStderr();
    writeWarning("%s: first", "/a/allegro.cfg");
    writeWarning("second %d", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "held before the report";

    testing::internal::CaptureStderr();
    releaseWarnings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Korvale X: /a/allegro.cfg: first\nKorvale X: second 2\n");

    testing::internal::CaptureStderr();
    writeWarning("third");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Korvale X: third\n");
    testing::internal::CaptureStderr();
    releaseWarnings();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing written twice";

    // A line longer than any warning is cut, and still one line.
    testing::internal::CaptureStderr();
    writeWarning("%s", std::string(100000, 'x').c_str());
    const std::string cut = testing::internal::GetCapturedStderr();
    EXPECT_LT(cut.size(), 100000u);
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 1);
    EXPECT_EQ(cut.back(), '\n');
}

} // namespace
