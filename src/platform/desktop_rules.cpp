#include "platform/desktop_rules.h"

#include "play/dimensions.h"

#include <algorithm>

bool managesFullScreen(const WmAdvert &advert, unsigned long fullScreenAtom)
{
    if (advert.rootCheckWindow == 0 || advert.selfCheckWindow != advert.rootCheckWindow)
        return false;
    return std::find(advert.supported.begin(), advert.supported.end(), fullScreenAtom) != advert.supported.end();
}

DesktopAnswer answerDesktop(const DesktopNews &news, ShownMode shown, int screenWidthPx, int screenHeightPx)
{
    if (news.stateKnown) {
        if (news.stateFullScreen && shown == ShownMode::WINDOW)
            return {DesktopStep::TO_FULL_SCREEN, 0, 0};
        if (!news.stateFullScreen && shown == ShownMode::MANAGED_FULL_SCREEN)
            return {DesktopStep::TO_WINDOW, 0, 0};
    }
    if (news.screenChanged && shown != ShownMode::WINDOW)
        return {DesktopStep::REFIT_FULL_SCREEN, 0, 0};
    // The library's own full screen is no managed window: nobody sizes it.
    if (!news.sizeKnown || shown == ShownMode::OWN_FULL_SCREEN)
        return {DesktopStep::KEEP, 0, 0};
    // Below 320x240 not even 1x fits: the screen stays that large, cut by the window.
    const int w = std::max(news.widthPx, SCREEN_WIDTH_PX);
    const int h = std::max(news.heightPx, SCREEN_HEIGHT_PX);
    if (w == screenWidthPx && h == screenHeightPx)
        return {DesktopStep::KEEP, 0, 0};
    return {DesktopStep::FIT_SIZE, w, h};
}
