#pragma once
// Tests of the built krv.dat: it is loaded once for the whole test program, and every test
// is skipped when the build made no data.
#include <allegro.h>
#include <gtest/gtest.h>

class BuiltDataTest : public ::testing::Test {
public:
    static DATAFILE *gameData();  // null when there is none

protected:
    void SetUp() override;
};
