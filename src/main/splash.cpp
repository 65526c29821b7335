#include "main/splash.h"

#include "data/datafile.h"
#include "data/slots.h"
#include "main/fade.h"
#include "main/program_exit.h"
#include "platform/close_request.h"
#include "play/dimensions.h"

#include <allegro.h>
#include <chrono>

namespace {

constexpr int SAMPLE_FULL_VOLUME = 255;
constexpr int SAMPLE_PAN_CENTRE = 127;
constexpr int SAMPLE_OWN_PITCH = 1000;
// The hold sleeps at most this long at a time, so that the close button ends it within
// a step; it ends on the clock, so the steps add no time.
constexpr int HOLD_STEP_MS = 10;

void holdUnlessClosed()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(SPLASH_HOLD_MS);
    while (!closeRequested()) {
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (leftMs <= 0)
            return;
        rest(static_cast<unsigned>(leftMs < HOLD_STEP_MS ? leftMs : HOLD_STEP_MS));
    }
}

} // namespace

void showSplash()
{
    BITMAP *buffer = create_bitmap(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (buffer == nullptr)
        endOutOfMemory("for the splash screen");
    blit(static_cast<BITMAP *>(gameData[SLOT_SPLASH].dat), buffer, 0, 0, 0, 0, SCREEN_WIDTH_PX,
         SCREEN_HEIGHT_PX);
    fadeIn(buffer);
    // The jingle starts on the finished picture and may play on past the fade-out.
    play_sample(static_cast<SAMPLE *>(gameData[SLOT_JINGLE].dat), SAMPLE_FULL_VOLUME, SAMPLE_PAN_CENTRE,
                SAMPLE_OWN_PITCH, FALSE);
    holdUnlessClosed();
    fadeOut(buffer);
    destroy_bitmap(buffer);
}
