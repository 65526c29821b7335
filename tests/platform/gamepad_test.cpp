// The gamepad's controls reach the player through the per-frame pad record, beside
// the keys: a pad control held plays exactly as its key held, and key[] is never
// written by the pad.
#include "platform/gamepad.h"
#include "play/pad_state.h"
#include "support/play_harness.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int LEVEL_W = 20000;
constexpr int LEVEL_H = 1536;
constexpr int FLOOR_Y = 300;
constexpr int AXIS_CENTRE = 0;
constexpr int AXIS_LOW_END = -128;
constexpr int AXIS_HIGH_END = 127;

struct FloorLevel : PlayHarness {
    FloorLevel() : PlayHarness(LEVEL_W, LEVEL_H)
    {
        addBlock(0, FLOOR_Y, LEVEL_W, 100);
        settle();
    }
};

// A pad as the Linux joystick interface shows an Xbox-style pad through the library:
// axes in pairs, left stick, left trigger + right stick X, right stick Y + right
// trigger, then the d-pad; the triggers rest at their low end.
JOYSTICK_INFO xboxStylePad()
{
    JOYSTICK_INFO pad = {};
    pad.num_sticks = 4;
    pad.num_buttons = 11;
    for (int s = 0; s < pad.num_sticks; ++s)
        pad.stick[s].num_axis = 2;
    pad.stick[1].axis[0].pos = AXIS_LOW_END;   // left trigger
    pad.stick[2].axis[1].pos = AXIS_LOW_END;   // right trigger
    return pad;
}

bool sameFrames(const std::vector<FrameRecord> &a, const std::vector<FrameRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].vx != b[i].vx || a[i].vy != b[i].vy ||
            a[i].state != b[i].state || a[i].facingLeft != b[i].facingLeft || a[i].jumpActive != b[i].jumpActive)
            return false;
    return true;
}

TEST(PadLayout, TakesTheFirstStickAndTheDpadButNotAxesRestingAtAnEnd)
{
    JOYSTICK_INFO pad = xboxStylePad();
    PadLayout layout = padLayoutAtRest(pad);
    ASSERT_EQ(layout.count, 2);
    EXPECT_EQ(layout.stick[0], 0);
    EXPECT_EQ(layout.stick[1], 3);

    // A pad whose first "stick" is a trigger pair: resting at an end, it is left out.
    pad.stick[0].axis[0].pos = AXIS_LOW_END;
    layout = padLayoutAtRest(pad);
    ASSERT_EQ(layout.count, 1);
    EXPECT_EQ(layout.stick[0], 3);

    // One stick only: it is both the first and the last, taken once.
    JOYSTICK_INFO small = {};
    small.num_sticks = 1;
    small.stick[0].num_axis = 2;
    EXPECT_EQ(padLayoutAtRest(small).count, 1);
    JOYSTICK_INFO none = {};
    EXPECT_EQ(padLayoutAtRest(none).count, 0);
}

TEST(PadState, StickOrDpadRunsAndButtonZeroJumps)
{
    JOYSTICK_INFO pad = xboxStylePad();
    const PadLayout layout = padLayoutAtRest(pad);
    struct Case {
        int stickX, dpadX, button0;
        int left, right, jump;
    } cases[] = {
        {AXIS_CENTRE, AXIS_CENTRE, 0, 0, 0, 0},
        {AXIS_LOW_END, AXIS_CENTRE, 0, 1, 0, 0},
        {AXIS_CENTRE, AXIS_HIGH_END, 0, 0, 1, 0},
        {PAD_AXIS_PUSHED - 1, -(PAD_AXIS_PUSHED - 1), 0, 0, 0, 0},   // inside the dead zone
        {PAD_AXIS_PUSHED, AXIS_CENTRE, 1, 0, 1, 1},
        {AXIS_LOW_END, AXIS_HIGH_END, 0, 1, 1, 0},                   // both, as with both keys
    };
    for (const Case &c : cases) {
        pad.stick[0].axis[0].pos = c.stickX;
        pad.stick[3].axis[0].pos = c.dpadX;
        pad.button[PAD_JUMP_BUTTON].b = c.button0;
        const PadState state = padStateOf(pad, layout);
        EXPECT_EQ(state.left, c.left) << c.stickX << " " << c.dpadX;
        EXPECT_EQ(state.right, c.right) << c.stickX << " " << c.dpadX;
        EXPECT_EQ(state.jump, c.jump);
    }
    // A trigger pulled is not a run: its axis was left out at rest.
    pad.stick[0].axis[0].pos = AXIS_CENTRE;
    pad.stick[3].axis[0].pos = AXIS_CENTRE;
    pad.stick[1].axis[0].pos = AXIS_HIGH_END;
    EXPECT_EQ(padStateOf(pad, layout).right, 0);
}

TEST(PadTitle, ButtonZeroOrStartPassesTheTitle)
{
    JOYSTICK_INFO pad = xboxStylePad();
    EXPECT_FALSE(padPassesTitle(pad));
    pad.button[PAD_START_BUTTON].b = 1;
    EXPECT_TRUE(padPassesTitle(pad));
    pad.button[PAD_START_BUTTON].b = 0;
    pad.button[PAD_JUMP_BUTTON].b = 1;
    EXPECT_TRUE(padPassesTitle(pad));
    // A pad with fewer buttons reports nothing beyond them.
    pad.button[PAD_JUMP_BUTTON].b = 0;
    pad.button[PAD_START_BUTTON].b = 1;
    pad.num_buttons = PAD_START_BUTTON;
    EXPECT_FALSE(padPassesTitle(pad));
}

TEST(PadControl, EachPadControlPlaysAsItsKeyWithoutTouchingKeys)
{
    struct Case {
        const char *name;
        FrameKeys keys;
        PadState pad;
    } cases[] = {
        {"right", RIGHT_KEY, {0, 1, 0}},
        {"left", LEFT_KEY, {1, 0, 0}},
        {"jump", JUMP_KEY, {0, 0, 1}},
        {"right and jump", {true, false, true}, {0, 1, 1}},
    };
    for (const Case &c : cases) {
        FloorLevel byKeys;
        const std::vector<FrameRecord> keyed = byKeys.runFrames(120, c.keys);
        FloorLevel byPad;
        padState = c.pad;
        const std::vector<FrameRecord> padded = byPad.runFrames(120, NO_KEYS);
        EXPECT_TRUE(sameFrames(keyed, padded)) << c.name;
        EXPECT_FALSE(key[KEY_RIGHT] || key[KEY_LEFT] || key[KEY_LCONTROL]) << c.name;
        padState = {};
    }
}

TEST(PadControl, KeysStillWorkBesideAPadAtRest)
{
    FloorLevel withoutPad;
    const std::vector<FrameRecord> alone = withoutPad.runFrames(80, RIGHT_KEY);
    FloorLevel withPad;
    JOYSTICK_INFO pad = xboxStylePad();
    padState = padStateOf(pad, padLayoutAtRest(pad));
    EXPECT_TRUE(sameFrames(alone, withPad.runFrames(80, RIGHT_KEY)));
    padState = {};
}

} // namespace
