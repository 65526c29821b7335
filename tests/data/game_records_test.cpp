// The records the build puts into krv.dat read cleanly with the game's readers.
#include "data/anim_reader.h"
#include "data/level_reader.h"
#include "data/slots.h"

#include "play/anim_playback.h"
#include "play/object_list.h"
#include "support/allegro_env.h"
#include "support/built_files.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {


TEST(GameRecords, TheBuiltDatafileReadsWithoutFailure)
{
    useAllegroWithoutScreen();
    const std::string path = builtFile("krv.dat");
    if (!exists(path.c_str()))
        GTEST_SKIP() << "no " << path << " (built with KRV_BUILD_DATA)";
    DATAFILE *gameData = loadBuiltGameData();
    ASSERT_NE(gameData, nullptr);

    auto *obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    BITMAP *spriteTable[SPRITE_TABLE_SIZE]{};
    Object player{};
    FrameRect rectList{};
    readLevel(gameData, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, obstacleList, spriteTable);
    for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind)
        readObjAnims(static_cast<const unsigned char *>(gameData[SLOT_OBJANIMS].dat), &rectList, &player.anims[kind],
                     kind, static_cast<BITMAP *>(gameData[SLOT_CHARACTER_SHEET].dat),
                     static_cast<size_t>(gameData[SLOT_OBJANIMS].size));

    EXPECT_NE(obstacleList->next, nullptr);
    for (const AnimFrame &head : player.anims)
        EXPECT_NE(head.next, nullptr);

    freeObjectList(obstacleList);
    free(obstacleList);
    for (BITMAP *sprite : spriteTable)
        destroy_bitmap(sprite);
    for (AnimFrame &head : player.anims)
        freeAnimChain(&head);
    unload_datafile(gameData);
}

}  // namespace
