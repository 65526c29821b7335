/*
 * Defines the one shared pad record, zeroed so no control starts held.
 */
#include "play/pad_state.h"

PadState padState = {};
