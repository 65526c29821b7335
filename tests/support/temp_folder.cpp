#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

TempFolder::TempFolder()
{
    char pattern[] = "/tmp/krv-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    path = made ? made : "/nonexistent";
}

TempFolder::~TempFolder()
{
    // Folders a test made unreadable are opened up first, so that rm can go in.
    EXPECT_EQ(system(("chmod -R u+rwx '" + path + "' && rm -rf '" + path + "'").c_str()), 0);
}
