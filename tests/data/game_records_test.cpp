// The records the build puts into krv.dat read cleanly with the game's readers.
#include "data/anim_reader.h"
#include "data/level_reader.h"
#include "data/slots.h"

#include "play/game_run.h"
#include "support/allegro_env.h"
#include "support/built_files.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {


// Without a built krv.dat this counts as skipped, not failed, so a green run proves something only
// where the data was built.
TEST(GameRecords, TheBuiltDatafileReadsWithoutFailure)
{
    useAllegroWithoutScreen();
    const std::string path = builtFile("krv.dat");
    if (!exists(path.c_str()))
        GTEST_SKIP() << "no " << path << " (built with KRV_BUILD_DATA)";
    DATAFILE *gameData = loadBuiltGameData();
    ASSERT_NE(gameData, nullptr);

    GameRun run{};
    // calloc leaves next null, so a non-null next after the read can only come from readLevel.
    run.obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    readLevel(gameData, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, run.obstacleList, run.spriteTable);
    readPlayerAnims(&run.player, gameData);

    EXPECT_NE(run.obstacleList->next, nullptr);
    for (const AnimFrame &head : run.player.anims)
        EXPECT_NE(head.next, nullptr);

    // The level goes first: its sprites share the pixels of a sheet that unload_datafile frees.
    releaseLevel(run);
    unload_datafile(gameData);
}

}  // namespace
