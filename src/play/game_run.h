#pragma once
// The state of one run of the level, held by main from level set-up to shutdown.
#include "play/dimensions.h"
#include "play/object.h"

#include <allegro.h>

struct GameRun {
    Object player;
    Object *obstacleList;                     // sentinel; obstacles start at its next
    BITMAP *spriteTable[SPRITE_TABLE_SIZE];   // level sprites by sprite id
    BITMAP *background;                       // fixed backdrop, 320x240
    BITMAP *backBuffer;                       // each frame is composed here
    PALETTE levelPalette;
    int fullScreen;                           // TRUE while full screen
    FONT *statusFont;
    // Waits one retrace and copies the finished frame to the screen. Tests swap it
    // for one that keeps the frame, so play runs without a display or a clock.
    void (*showFrame)(BITMAP *frame);
};

// Releases what the level set-up built: the obstacles and their sentinel, the sprites,
// the back buffer, the backdrop and the player's frames. The datafile their pictures are
// cut from is the caller's, to unload after this.
void releaseLevel(GameRun &run);
