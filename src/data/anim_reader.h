#pragma once
// The character animation record: one frame chain per ObjectState.
#include "play/anim.h"
#include "play/object.h"

#include <allegro.h>
#include <cstddef>
#include <cstdint>

// The record's units: a tag, a section header or a frame entry.
constexpr size_t ANIM_UNIT_BYTES = 14;

// One decoded frame rectangle of the record; right and bottom are inclusive.
struct FrameRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t offX;
    int32_t offY;
    FrameRect *next;
};

// Builds the chain of `kind` at `head` from the record's frames, cut from `sheet`.
// `recordSize` is the record's size in bytes: nothing past it is read.
// A malformed record ends the process with the record's message and exit code.
void readObjAnims(const unsigned char *record, FrameRect *rectList, AnimFrame *head,
                  int kind, BITMAP *sheet, size_t recordSize);
// The player's three chains, STOPPED, JUMPING and RUNNING in that order, read onto empty
// heads from the datafile's animation record and cut from its character sheet.
void readPlayerAnims(Object *player, const DATAFILE *data);
