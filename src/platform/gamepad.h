#pragma once
// A gamepad beside the keyboard, through the library's joystick driver: the first
// pad present at start (the library sees no pads plugged in later).
#include "play/pad_state.h"

#include <allegro.h>

// Button numbers as the Linux joystick interface reports them. Button 0 is the
// pad's main face button (A, or the cross). START is 7 on pads that report their
// buttons as Xbox pads do (A B X Y LB RB BACK START), the layout of the kernel's
// xpad driver, which most pads made for PCs follow; others still pass the title
// with button 0.
constexpr int PAD_JUMP_BUTTON = 0;
constexpr int PAD_START_BUTTON = 7;
// Sticks report -128 to 127: beyond half way counts as pushed.
constexpr int PAD_AXIS_PUSHED = 64;
constexpr int PAD_RUN_STICKS_MAX = 2;

// The sticks whose horizontal axis runs left and right: the first stick's, and
// the last stick's when the pad has more (Linux numbers the d-pad's axes after the
// sticks and triggers). An axis away from its centre at start is left out: a
// trigger rests at one end and would run for ever.
struct PadLayout {
    int count;
    int stick[PAD_RUN_STICKS_MAX];
};

PadLayout padLayoutAtRest(const JOYSTICK_INFO &pad);
PadState padStateOf(const JOYSTICK_INFO &pad, const PadLayout &layout);
int padPassesTitle(const JOYSTICK_INFO &pad);

// Looks for a pad; silent when there is none.
void installGamepad();
// Once per frame: the pad's state now into padState (all zero with no pad).
void readGamepad();
// Button 0 or START is down.
int gamepadPassesTitle();
