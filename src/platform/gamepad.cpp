/*
 * Turns the first joystick's stick and button readings into padState and the answer to whether the
 * title may be passed. installGamepad has to run first: it notes that a pad exists and which
 * sticks rest near their centre. Without a pad, readGamepad leaves padState untouched.
 */
#include "platform/gamepad.h"

#include <cstdlib>

namespace {

int padPresent = FALSE;
PadLayout layout = {};

bool atRest(const JOYSTICK_STICK_INFO &stick)
{
    return stick.num_axis >= 1 && std::abs(stick.axis[0].pos) < PAD_AXIS_PUSHED;
}

bool buttonDown(const JOYSTICK_INFO &pad, int button)
{
    // A button the pad lacks counts as up.
    return button < pad.num_buttons && pad.button[button].b;
}

} // namespace

PadLayout padLayoutAtRest(const JOYSTICK_INFO &pad)
{
    PadLayout found = {};
    const int last = pad.num_sticks - 1;
    const int candidates[PAD_RUN_STICKS_MAX] = {0, last};
    for (int i = 0; i < PAD_RUN_STICKS_MAX; ++i) {
        const int s = candidates[i];
        // With one stick both candidates are 0, and the repeat is dropped; with none, `last` is
        // -1.
        if (s < 0 || s >= MAX_JOYSTICK_STICKS || (i > 0 && s == candidates[0]))
            continue;
        if (atRest(pad.stick[s]))
            found.stick[found.count++] = s;
    }
    return found;
}

PadState padStateOf(const JOYSTICK_INFO &pad, const PadLayout &padLayout)
{
    PadState state = {};
    // Sticks are combined, so two pushed opposite ways set both left and right.
    for (int i = 0; i < padLayout.count; ++i) {
        const int pos = pad.stick[padLayout.stick[i]].axis[0].pos;
        state.left |= pos <= -PAD_AXIS_PUSHED;
        state.right |= pos >= PAD_AXIS_PUSHED;
    }
    state.jump = buttonDown(pad, PAD_JUMP_BUTTON);
    return state;
}

int padPassesTitle(const JOYSTICK_INFO &pad)
{
    return buttonDown(pad, PAD_JUMP_BUTTON) || buttonDown(pad, PAD_START_BUTTON) ? TRUE : FALSE;
}

void installGamepad()
{
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0 || num_joysticks < 1)
        return;
    // The layout is judged from current positions, so the poll comes first.
    poll_joystick();
    padPresent = TRUE;
    layout = padLayoutAtRest(joy[0]);
}

void readGamepad()
{
    if (!padPresent)
        return;
    poll_joystick();
    padState = padStateOf(joy[0], layout);
}

int gamepadPassesTitle()
{
    if (!padPresent)
        return FALSE;
    poll_joystick();
    return padPassesTitle(joy[0]);
}
