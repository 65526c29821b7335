/*
 * Defines the shared level size; these defaults stop the camera at (1728, 1296).
 */
#include "play/level_size.h"

int levelWidth = DEFAULT_LEVEL_WIDTH_PX;
int levelHeight = DEFAULT_LEVEL_HEIGHT_PX;
