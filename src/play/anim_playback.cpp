#include "play/anim_playback.h"

#include "play/object.h"

#include <climits>
#include <cstdlib>

namespace {

// The frame that takes over from the expired frame `f`, with the pass counter handed on.
AnimFrame *follower(AnimFrame *f)
{
    if (f->next && f->repeatsLeft != 0) {
        f->next->repeatsLeft = f->repeatsLeft;
        return f->next;
    }
    if (f->repeatsLeft != 0 && f->repeats != ENDLESS_REPEATS) {
        f->repeatsLeft = static_cast<int16_t>(f->repeatsLeft - 1);
        f->loop->repeatsLeft = f->repeatsLeft;
        return f->loop;
    }
    // A chain with no passes left holds its loop target. Saying so here also covers a
    // chain entered with no passes at all, whose loop target may still hold the counter
    // of an earlier showing.
    if (f->repeatsLeft == 0)
        f->loop->repeatsLeft = 0;
    return f->loop;
}

// Deliberate: the new frame is drawn shifted by the change of offset on each axis,
// except right after a frame that had no offset on that axis: then it is drawn at the
// caller's coordinate for this one step, though the owner is moved all the same.
int drawCoordinate(int at, int32_t previousOffset, int32_t offset)
{
    return previousOffset != 0 ? at + previousOffset - offset : at;
}

// The frame a step would move on to, ignoring the pass counter.
const AnimFrame *frameAfter(const AnimFrame *cur)
{
    return cur->next ? cur->next : cur->loop;
}

}  // namespace

void animateAndDraw(AnimFrame **cur, Object *owner, BITMAP *dest, int x, int y, DrawSpriteFn drawFn)
{
    AnimFrame *frame = *cur;
    const int32_t previousOffX = frame->offX;
    const int32_t previousOffY = frame->offY;
    if (frame->count == 0) {
        frame = follower(frame);
        *cur = frame;
        frame->count = frame->ticks;
    }
    // A frame of 0 ticks is never left; stopping at the bottom keeps its count defined.
    if (frame->count != INT32_MIN)
        --frame->count;
    if (owner) {
        owner->x += owner->offX - frame->offX;
        owner->y += owner->offY - frame->offY;
        owner->offX = frame->offX;
        owner->offY = frame->offY;
    }
    drawFn(dest, frame->bitmap, drawCoordinate(x, previousOffX, frame->offX),
           drawCoordinate(y, previousOffY, frame->offY));
}

void freeAnimChain(AnimFrame *head)
{
    AnimFrame *frame = head->next;
    head->next = nullptr;
    while (frame) {
        AnimFrame *following = frame->next;
        destroy_bitmap(frame->bitmap);
        free(frame);
        frame = following;
    }
}

int nextFrameWidth(const AnimFrame *cur)
{
    return frameAfter(cur)->bitmap->w;
}

int nextFrameHeight(const AnimFrame *cur)
{
    return frameAfter(cur)->bitmap->h;
}
