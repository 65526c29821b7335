#pragma once
// Frame chains: the player's animations, stepped once per displayed frame.
#include <allegro.h>
#include <cstdint>

struct Object;

struct AnimFrame {
    BITMAP *bitmap;       // a sub-bitmap of the character sheet
    int32_t ticks;        // steps the frame stays up each time it is entered
    int32_t count;        // steps left in the current showing; 0 = expired
    int16_t repeats;      // pass count from the record; -1 = endless
    int16_t loopIndex;    // position (from 1) of the loop target, as stored
    int16_t repeatsLeft;  // passes left, handed from frame to frame
    int32_t offX;         // picture offset, pixels
    int32_t offY;
    AnimFrame *loop;      // the chain's loop target
    AnimFrame *next;      // null after the last frame
};

// A frame's `repeats` for a chain that loops without counting passes.
constexpr int16_t ENDLESS_REPEATS = -1;

// The signature of draw_sprite and draw_sprite_h_flip.
using DrawSpriteFn = void (*)(BITMAP *dest, BITMAP *sprite, int x, int y);
