#pragma once
// Stepping, drawing, sizing and releasing frame chains.
#include "play/anim.h"

struct Object;

// One step of the chain at *cur: expire and follow, count down, keep the owner's
// anchor (x + offX, y + offY) in place, and draw at (x, y) corrected by the offsets.
// `owner` may be null.
void animateAndDraw(AnimFrame **cur, Object *owner, BITMAP *dest, int x, int y, DrawSpriteFn drawFn);
// Releases the real frames of the chain at `head` and their sub-bitmaps, not the head.
void freeAnimChain(AnimFrame *head);
// Size of the frame after `cur`: its next, or its loop target at the chain's end.
int nextFrameWidth(const AnimFrame *cur);
int nextFrameHeight(const AnimFrame *cur);
