#include "main/fade.h"

#include "main/flow_calls.h"
#include "platform/close_request.h"
#include "platform/present.h"
#include "play/dimensions.h"

namespace {

// One retrace per step: the image blended over black at each alpha from `firstAlpha`,
// straight into the picture, so that a fade needs no memory of its own. Each step is
// shown first and then stays up for its retrace, the last one (full strength or black)
// too, before whatever follows the fade. The close button ends it at once.
void fade(BITMAP *image, int firstAlpha, int alphaStep)
{
    int alpha = firstAlpha;
    for (int step = 0; step < FADE_STEP_COUNT && !closeRequested(); ++step, alpha += alphaStep) {
        clear_bitmap(screenPicture);
        set_trans_blender(0, 0, 0, alpha);
        draw_trans_sprite(screenPicture, image, 0, 0);
        flowCalls.showPicture();
        flowCalls.waitRetrace();
    }
}

} // namespace

void fadeIn(BITMAP *image)
{
    fade(image, 0, FADE_ALPHA_STEP);
}

void fadeOut(BITMAP *image)
{
    fade(image, 255, -FADE_ALPHA_STEP);
}
