#include "play/object_list.h"

#include <cstdlib>

namespace {
// Steps an obstacle's still frame would stay up; obstacles are never stepped.
constexpr int32_t OBSTACLE_FRAME_TICKS = 70;
}

Object *newObstacle(BITMAP *picture, int x, int y, int vx, int vy, int spriteIndex)
{
    // Zeroed: the blank frame has no picture, the obstacle no next, and the fields an
    // obstacle never uses hold nothing left over.
    auto *object = static_cast<Object *>(calloc(1, sizeof(Object)));
    if (!object)
        return nullptr;
    object->anims[0].bitmap = picture;
    object->anims[0].loop = &object->anims[0];
    object->anims[0].ticks = OBSTACLE_FRAME_TICKS;
    object->anims[0].count = OBSTACLE_FRAME_TICKS;
    object->anims[1].loop = &object->anims[1];
    object->cur = &object->anims[0];
    object->w = picture->w;
    object->h = picture->h;
    object->x = x;
    object->y = y;
    object->vx = vx;
    object->vy = vy;
    object->spriteIndex = spriteIndex;
    return object;
}

void appendObject(Object *sentinel, Object *object)
{
    Object *last = sentinel;
    while (last->next)
        last = last->next;
    last->next = object;
}

void freeObject(Object *object)
{
    free(object);
}

void freeObjectList(Object *sentinel)
{
    Object *member = sentinel->next;
    sentinel->next = nullptr;
    while (member) {
        Object *following = member->next;
        freeObject(member);
        member = following;
    }
}
