#pragma once
// The loaded krv.dat and the check of its slots.
#include <allegro.h>
#include <cstddef>

constexpr size_t SLOT_PROBLEM_SIZE = 128;

// The loaded datafile; its objects are reached by slot number only.
extern DATAFILE *gameData;

// The first slot whose object is missing, of the wrong type or too small, with a
// description in `problem`; -1 when every slot the game reads is fit for its use.
int findBadSlot(const DATAFILE *data, char *problem, size_t size);
