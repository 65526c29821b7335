/*
 * Divides the available pixels by the picture's size; the axis that fits fewer copies decides.
 */
#include "platform/screen_scale.h"

#include "play/dimensions.h"

#include <cstdint>

int largestScale(int widthPx, int heightPx, int wanted)
{
    if (widthPx < SCREEN_WIDTH_PX || heightPx < SCREEN_HEIGHT_PX)
        return 0;
    const int across = widthPx / SCREEN_WIDTH_PX;
    const int down = heightPx / SCREEN_HEIGHT_PX;
    const int fits = across < down ? across : down;
    return wanted != SCALE_AUTO && wanted < fits ? wanted : fits;
}

int windowScale(int desktopWidthPx, int desktopHeightPx, int wanted)
{
    // Multiplied in 64 bits so that it cannot overflow: 1920x1080 gives 1728x972, which fits 5
    // across and 4 down, so scale 4.
    const int64_t pctW = int64_t{desktopWidthPx} * WINDOW_DESKTOP_SHARE_PCT / 100;
    const int64_t pctH = int64_t{desktopHeightPx} * WINDOW_DESKTOP_SHARE_PCT / 100;
    const int scale = largestScale(static_cast<int>(pctW), static_cast<int>(pctH), wanted);
    return scale < 1 ? 1 : scale;
}
