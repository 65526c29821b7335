#include "play/game_run.h"

#include "play/anim_playback.h"
#include "play/object_list.h"

#include <cstdlib>

void releaseLevel(GameRun &run)
{
    if (run.obstacleList != nullptr)
        freeObjectList(run.obstacleList);
    free(run.obstacleList);
    run.obstacleList = nullptr;
    // The obstacles that showed these are gone by now; destroy_bitmap passes over null.
    for (BITMAP *&sprite : run.spriteTable) {
        destroy_bitmap(sprite);
        sprite = nullptr;
    }
    destroy_bitmap(run.backBuffer);
    run.backBuffer = nullptr;
    destroy_bitmap(run.background);
    run.background = nullptr;
    for (AnimFrame &head : run.player.anims)
        freeAnimChain(&head);
}
