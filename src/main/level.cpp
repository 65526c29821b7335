#include "main/level.h"

#include "data/anim_reader.h"
#include "data/datafile.h"
#include "data/level_reader.h"
#include "data/slots.h"
#include "main/program_exit.h"
#include "platform/close_request.h"
#include "platform/display_mode.h"
#include "platform/fresh_keys.h"
#include "platform/gamepad.h"
#include "platform/present.h"
#include "platform/retrace.h"
#include "play/frame_draw.h"
#include "play/game_run.h"
#include "play/player.h"

#include <allegro.h>
#include <cstdlib>
#include <cstring>

namespace {

// The readers check their own allocations; these are the level's other blocks.
void requireMemory(const void *block)
{
    if (block == nullptr)
        endOutOfMemory("setting up the level");
}

void setUpLevel(GameRun &run)
{
    BITMAP *sheet = static_cast<BITMAP *>(gameData[SLOT_LEVEL_SHEET].dat);
    run.background = create_sub_bitmap(sheet, 0, BACKGROUND_TOP_PX, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    requireMemory(run.background);
    // This zeroed Object is the list's sentinel; readLevel appends the obstacles after it, so it
    // must exist first.
    run.obstacleList = static_cast<Object *>(calloc(1, sizeof(Object)));
    requireMemory(run.obstacleList);
    readLevel(gameData, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, run.obstacleList, run.spriteTable);
    readPlayerAnims(&run.player, gameData);
    placePlayerAtStart(&run.player);
    run.backBuffer = create_bitmap(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    requireMemory(run.backBuffer);
    // The run keeps its own copy, so blackening entry 0 leaves the datafile's palette as loaded.
    memcpy(run.levelPalette, gameData[SLOT_LEVEL_PALETTE].dat, sizeof run.levelPalette);
    run.levelPalette[0].r = 0;
    run.levelPalette[0].g = 0;
    run.levelPalette[0].b = 0;
    set_palette(run.levelPalette);
    run.statusFont = static_cast<FONT *>(gameData[SLOT_STATUS_FONT].dat);
    run.showFrame = showFrameOnScreen;
    play_midi(static_cast<MIDI *>(gameData[SLOT_LEVEL_MUSIC].dat), TRUE);
}

void playLevel(GameRun &run)
{
    while (!key[KEY_ESC] && !closeRequested()) {
        if (key[KEY_ALT] && key[KEY_ENTER])
            run.fullScreen = switchDisplayMode(run.fullScreen);
        else
            run.fullScreen = followDesktop();
        if (run.fullScreen == NO_SCREEN_MODE)
            endWithoutScreen();
        // Late in the period, so that the keys read below are fresh when the frame is
        // shown; after a mode switch, whose time says nothing of the frame's own cost.
        startFrame();
        readGamepad();
        readKeysNow();
        const int wallRight = updatePlayer(&run.player, run.obstacleList);
        drawFrame(run, wallRight);
    }
}

} // namespace

int runLevel(int fullScreen)
{
    // The braces start the sprite table out null, and readLevel relies on that: it destroys an
    // entry before filling it and rejects an obstacle whose entry is null.
    GameRun run{};
    run.fullScreen = fullScreen;
    setUpLevel(run);
    playLevel(run);
    // Sub-bitmaps go before the datafile that holds their parents.
    releaseLevel(run);
    unload_datafile(gameData);
    gameData = nullptr;
    return 0;
}
