/*
 * Skips a test when krv.dat is absent, and otherwise fails it if the load gave null.
 */
#include "support/built_data_test.h"

#include "support/built_files.h"

#include <fstream>

DATAFILE *BuiltDataTest::gameData()
{
    // A null result is kept too, so a failed load is not retried.
    static DATAFILE *data = loadBuiltGameData();
    return data;
}

void BuiltDataTest::SetUp()
{
    if (!std::ifstream(builtFile("krv.dat")))
        GTEST_SKIP() << "no " << builtFile("krv.dat") << " (built with KRV_BUILD_DATA)";
    ASSERT_NE(gameData(), nullptr) << "krv.dat did not load";
}
