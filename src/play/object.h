#pragma once
// The record shared by the player and every obstacle, and the obstacle list.
#include "play/anim.h"

#include <cstdint>

// Speeds are in twelfths of a pixel per frame; a move adds speed / 12, truncated.
constexpr int SUBPIXELS_PER_PX = 12;

enum ObjectState : int32_t { STOPPED = 0, JUMPING = 1, RUNNING = 2 };
constexpr int OBJECT_STATE_COUNT = 3;

struct Object {
    AnimFrame anims[OBJECT_STATE_COUNT];  // chain heads by ObjectState
    AnimFrame *cur;                       // the frame now showing
    ObjectState state;
    int32_t x, y;    // level pixels of the box's top-left corner, y downwards
    int32_t vx, vy;  // twelfths of a pixel per frame
    int32_t w, h;    // box size, pixels
    int32_t offX, offY;  // offsets of the frame shown last
    int32_t spriteIndex;
    Object *next;
    int32_t facingLeft;
};
