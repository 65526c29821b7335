#pragma once
// The gamepad's controls in this frame, beside the keyboard: main fills the record
// once per frame before updatePlayer, which counts a control as held when its key
// is down (read from key[] at the moment of the test) or the pad's is.

struct PadState {
    int left;
    int right;
    int jump;
};

// All zero while no pad is plugged in.
extern PadState padState;
