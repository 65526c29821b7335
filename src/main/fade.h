#pragma once
// Fading a full-screen image in from black and out to black.
#include <allegro.h>

// Retraces each fade lasts: alpha 0 to 255 in steps of FADE_ALPHA_STEP, both ends shown.
constexpr int FADE_ALPHA_STEP = 3;
constexpr int FADE_STEP_COUNT = 255 / FADE_ALPHA_STEP + 1;

// `image` is 320x240, not screenPicture, and left unchanged; the screen ends showing it.
void fadeIn(BITMAP *image);
// The screen ends black.
void fadeOut(BITMAP *image);
