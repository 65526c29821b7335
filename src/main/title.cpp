#include "main/title.h"

#include "data/datafile.h"
#include "data/slots.h"
#include "main/fade.h"
#include "main/flow_calls.h"
#include "main/program_exit.h"
#include "platform/close_request.h"
#include "platform/display_mode.h"
#include "platform/gamepad.h"
#include "platform/present.h"
#include "play/dimensions.h"

#include <allegro.h>

namespace {

constexpr int STRIP_Y = 200;
constexpr int STRIP_HEIGHT_PX = 40;
constexpr int PROMPT_CENTRE_X = 160;
constexpr int PROMPT_TOP_Y = 160;

struct TitleArea {
    int sourceX, sourceY, destX, destY, width, height;
};

// Drawn in this order over the backdrop.
constexpr TitleArea TITLE_AREAS[] = {
    {0, 40, 44, 25, 232, 116},                              // centre piece
    {0, 156, 2, 2, 77, 13},                                 // corner piece
    {0, 0, 0, STRIP_Y, TITLE_STRIP_WIDTH_PX, STRIP_HEIGHT_PX}, // strip
};

void drawStrip(BITMAP *picture, int offset)
{
    blit(picture, screenPicture, 0, 0, offset, STRIP_Y, TITLE_STRIP_WIDTH_PX, STRIP_HEIGHT_PX);
    blit(picture, screenPicture, 0, 0, offset + TITLE_STRIP_WIDTH_PX, STRIP_Y, TITLE_STRIP_WIDTH_PX,
         STRIP_HEIGHT_PX);
    flowCalls.showPicture();
}

// Scrolls the strip until ENTER or ESC; TRUE for ESC. ENTER wins when both are down.
int waitForStartOrLeave(BITMAP *picture)
{
    int passes = 0;
    int offset = 0;
    for (;;) {
        if (key[KEY_ENTER] || gamepadPassesTitle())
            return FALSE;
        if (key[KEY_ESC] || closeRequested())
            return TRUE;
        if (followDesktop() == NO_SCREEN_MODE)
            endWithoutScreen();
        flowCalls.waitRetrace();
        ++passes;
        if (passes % TITLE_SCROLL_EVERY_RETRACES == 0) {
            drawStrip(picture, offset);
            offset = nextStripOffset(offset);
        }
    }
}

} // namespace

int nextStripOffset(int offset)
{
    --offset;
    return offset < -TITLE_STRIP_WIDTH_PX ? 0 : offset;
}

int showTitle()
{
    BITMAP *picture = static_cast<BITMAP *>(gameData[SLOT_TITLE].dat);
    BITMAP *buffer = create_bitmap(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (buffer == nullptr)
        endOutOfMemory("for the title screen");
    clear_to_color(buffer, makecol15(64, 96, 224));
    set_palette(black_palette);
    for (const TitleArea &area : TITLE_AREAS)
        blit(picture, buffer, area.sourceX, area.sourceY, area.destX, area.destY, area.width, area.height);
    fadeIn(buffer);

    // Text without a background from here on: the level's status line relies on it too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop
    textout_centre_ex(screenPicture, static_cast<FONT *>(gameData[SLOT_PROMPT_FONT].dat), "Press ENTER",
                      PROMPT_CENTRE_X, PROMPT_TOP_Y, makecol15(255, 255, 255), -1);
    flowCalls.showPicture();
    flowCalls.playMidi(static_cast<MIDI *>(gameData[SLOT_TITLE_MUSIC].dat), FALSE);

    const int leftWithEsc = waitForStartOrLeave(picture);
    // The close button ends the game at once, without the fade.
    if (closeRequested()) {
        destroy_bitmap(buffer);
        return TRUE;
    }

    // The fade-out starts from what the screen shows now, prompt and strip included.
    blit(screenPicture, buffer, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    fadeOut(buffer);
    clear_bitmap(screenPicture);
    flowCalls.showPicture();
    destroy_bitmap(buffer);
    return leftWithEsc;
}
