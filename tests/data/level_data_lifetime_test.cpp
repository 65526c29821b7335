// A whole level's data built from its records and released in shutdown order; the
// sanitizer build's leak check fails the run if anything is left behind.
#include "data/anim_reader.h"
#include "data/level_reader.h"

#include "data/record_fixture.h"
#include "play/anim_playback.h"
#include "play/object_list.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {


std::string tag14(const std::string &word)
{
    return word + std::string(14 - word.size(), ' ');
}

RecordBytes spriteRecord()
{
    RecordBytes r = RecordBytes().header("LVLSPRITES");
    for (unsigned id = 0; id < 20; ++id)
        r.u16(id).u16(id * 4).u16(0).u16(4).u16(8);
    r.u16(3).u16(0).u16(8).u16(16).u16(16);  // replaces sprite 3
    return r.text("ENDSPRITES");
}

RecordBytes levelRecord()
{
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
    ExactRecord sprites(spriteRecord());
    ExactRecord level(levelRecord());
    ExactRecord anims(animRecord());
    DATAFILE data[8]{};
    data[3] = {levelSheet, DAT_BITMAP, 0, nullptr};
    data[7] = {sprites.bytes.get(), DAT_DATA, static_cast<long>(sprites.size), nullptr};
    data[4] = {level.bytes.get(), DAT_DATA, static_cast<long>(level.size), nullptr};

    auto *obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    BITMAP *spriteTable[SPRITE_TABLE_SIZE]{};
    Object player{};
    FrameRect rectList{};
    readLevel(data, 3, 7, 4, obstacleList, spriteTable);
    for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind)
        readObjAnims(anims.bytes.get(), &rectList, &player.anims[kind], kind, characterSheet, anims.size);

    int obstacles = 0;
    for (Object *o = obstacleList->next; o; o = o->next)
        ++obstacles;
    EXPECT_EQ(obstacles, 50);
    EXPECT_EQ(spriteTable[3]->w, 16);
    EXPECT_EQ(levelWidth, 1600);

    // Shutdown order: the list, its sentinel, the sprites, the frames, then the sheets
    // they are cut from.
    freeObjectList(obstacleList);
    free(obstacleList);
    for (BITMAP *&sprite : spriteTable) {
        destroy_bitmap(sprite);
        sprite = nullptr;
    }
    for (AnimFrame &head : player.anims)
        freeAnimChain(&head);
    destroy_bitmap(characterSheet);
    destroy_bitmap(levelSheet);
}

}  // namespace
