#pragma once
// Making obstacles and keeping them in the sentinel-headed obstacle list.
#include "play/object.h"

#include <allegro.h>

// A still obstacle showing `picture` at (x, y); null when memory runs out.
Object *newObstacle(BITMAP *picture, int x, int y, int vx, int vy, int spriteIndex);
// Links `object` behind the last member of the list that starts at `sentinel->next`.
void appendObject(Object *sentinel, Object *object);
// Releases the record only; pictures and frame chains belong to others.
void freeObject(Object *object);
// Empties the list and releases every member; the sentinel stays allocated.
void freeObjectList(Object *sentinel);
