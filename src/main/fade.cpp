#include "main/fade.h"

#include "platform/present.h"
#include "play/dimensions.h"

namespace {

// One retrace per step: the image blended over black at each alpha from `firstAlpha`.
void fade(BITMAP *image, int firstAlpha, int alphaStep)
{
    BITMAP *buffer = create_bitmap(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    int alpha = firstAlpha;
    for (int step = 0; step < FADE_STEP_COUNT; ++step, alpha += alphaStep) {
        clear_bitmap(buffer);
        set_trans_blender(0, 0, 0, alpha);
        draw_trans_sprite(buffer, image, 0, 0);
        blit(buffer, screenPicture, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
        showAfterRetrace();
    }
    destroy_bitmap(buffer);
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
