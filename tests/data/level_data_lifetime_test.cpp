// A whole level's data built from its records and released in shutdown order; the
// sanitizer build's leak check fails the run if anything is left behind.
#include "data/anim_reader.h"
#include "data/level_reader.h"

#include "data/record_fixture.h"
#include "data/slots.h"
#include "play/game_run.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

RecordBytes spriteRecord()
{
    // Twenty 4 x 8 sprites side by side: sprite 19 starts at x = 76 and ends at 80, well inside
    // the 320 pixel wide sheet.
    RecordBytes r = RecordBytes().header("LVLSPRITES");
    for (unsigned id = 0; id < 20; ++id)
        r.u16(id).u16(id * 4).u16(0).u16(4).u16(8);
    // The picture already made for id 3 has to be freed when this entry takes its place, or the
    // leak check reports it. A width of 16 instead of 4 shows which entry won.
    r.u16(3).u16(0).u16(8).u16(16).u16(16);  // replaces sprite 3
    return r.text("ENDSPRITES");
}

RecordBytes levelRecord()
{
    // Obstacles share the twenty sprites: obstacle 23 shows sprite 3, as obstacle 3 does. They
    // stand 32 apart, the last at x = 49 * 32 = 1568, so a level width of 1600 ends where it would
    // have a neighbour.
    RecordBytes r = RecordBytes().header("LEVEL     ").text("OBSTACLES ");
    for (unsigned i = 0; i < 50; ++i)
        r.u16(i % 20).s32(static_cast<int32_t>(i * 32)).s32(200);
    r.text("ENDOBST   ").text("MISCSTUFF ").u16(1).s32(1600).s32(480);
    return r.text("ENDMISC   ");
}

RecordBytes animRecord()
{
    RecordBytes r = RecordBytes().header("OBJANIMS  ");
    for (const char *kind : {"STOPPED", "JUMPING", "RUNNING"}) {
        r.text(tag14(kind)).u16(2).u16(255).text("free space");
        // Four 32 x 42 pictures fill the 128 x 42 character sheet exactly; the one for i = 3
        // starts at x = 96.
        for (unsigned i = 0; i < 4; ++i)
            r.u16(3).u16(i * 32).u16(0).u16(32).u16(42).u16(i).u16(0);
        r.text(tag14(std::string("END") + kind));
    }
    return r.text(tag14("ENDOBJANIM"));
}

TEST(LevelDataLifetime, EverythingBuiltFromTheRecordsIsReleased)
{
    useAllegroWithoutScreen();
    BITMAP *levelSheet = create_bitmap_ex(15, 320, 442);
    BITMAP *characterSheet = create_bitmap_ex(15, 128, 42);
    // These own the bytes that the data slots point to, so they must stay alive until both readers
    // are done.
    ExactRecord sprites(spriteRecord());
    ExactRecord level(levelRecord());
    ExactRecord anims(animRecord());
    DATAFILE data[DATA_SLOT_COUNT]{};
    data[SLOT_LEVEL_SHEET] = {levelSheet, DAT_BITMAP, 0, nullptr};
    data[SLOT_LEVEL_SPRITES] = {sprites.bytes.get(), DAT_DATA, static_cast<long>(sprites.size), nullptr};
    data[SLOT_LEVEL] = {level.bytes.get(), DAT_DATA, static_cast<long>(level.size), nullptr};
    data[SLOT_CHARACTER_SHEET] = {characterSheet, DAT_BITMAP, 0, nullptr};
    data[SLOT_OBJANIMS] = {anims.bytes.get(), DAT_DATA, static_cast<long>(anims.size), nullptr};

    // The level as the game sets it up, with a backdrop and a back buffer to release too.
    GameRun run{};
    // The list head holds no obstacle itself, which is why the count below starts at its next.
    run.obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    run.background = create_sub_bitmap(levelSheet, 0, BACKGROUND_TOP_PX, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    run.backBuffer = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    readLevel(data, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, run.obstacleList, run.spriteTable);
    readPlayerAnims(&run.player, data);

    int obstacles = 0;
    for (Object *o = run.obstacleList->next; o; o = o->next)
        ++obstacles;
    EXPECT_EQ(obstacles, 50);
    EXPECT_EQ(run.spriteTable[3]->w, 16);
    EXPECT_EQ(levelWidth, 1600);
    for (const AnimFrame &head : run.player.anims)
        EXPECT_NE(head.next, nullptr);

    // The level's release, then the sheets its pictures are cut from.
    releaseLevel(run);
    EXPECT_EQ(run.obstacleList, nullptr);
    for (BITMAP *sprite : run.spriteTable)
        EXPECT_EQ(sprite, nullptr);
    for (const AnimFrame &head : run.player.anims)
        EXPECT_EQ(head.next, nullptr);
    // There is no unload_datafile here: the slots are a local array, so the test destroys each
    // sheet itself.
    destroy_bitmap(characterSheet);
    destroy_bitmap(levelSheet);
}

}  // namespace
