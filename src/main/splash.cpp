#include "main/splash.h"

#include "data/datafile.h"
#include "data/slots.h"
#include "main/fade.h"
#include "main/flow_calls.h"
#include "main/program_exit.h"
#include "play/dimensions.h"

#include <allegro.h>

namespace {

constexpr int SAMPLE_FULL_VOLUME = 255;
constexpr int SAMPLE_PAN_CENTRE = 127;
constexpr int SAMPLE_OWN_PITCH = 1000;
} // namespace

void showSplash()
{
    BITMAP *buffer = create_bitmap(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (buffer == nullptr)
        endOutOfMemory("for the splash screen");
    blit(static_cast<BITMAP *>(gameData[SLOT_SPLASH].dat), buffer, 0, 0, 0, 0, SCREEN_WIDTH_PX,
         SCREEN_HEIGHT_PX);
    fadeIn(buffer);
    // The jingle starts once the finished picture has been up for its retrace, and may
    // play on past the fade-out.
    flowCalls.playSample(static_cast<SAMPLE *>(gameData[SLOT_JINGLE].dat), SAMPLE_FULL_VOLUME, SAMPLE_PAN_CENTRE,
                         SAMPLE_OWN_PITCH, FALSE);
    flowCalls.rest(SPLASH_HOLD_MS);
    fadeOut(buffer);
    destroy_bitmap(buffer);
}
