// Whether a window manager keeps windows full screen, and what the game does about what
// the desktop did to its window.
#include "platform/desktop_rules.h"

#include <gtest/gtest.h>

namespace {

// The rule under test takes atoms and window ids as plain numbers, so it needs no display. The two
// atoms must differ, and CHECK_WINDOW must not be 0, which the table below uses for a window that
// is absent.
constexpr unsigned long FULL_SCREEN_ATOM = 301;
constexpr unsigned long OTHER_ATOM = 302;
constexpr unsigned long CHECK_WINDOW = 0x400001;

TEST(ManagesFullScreen, OnlyARunningWindowManagerThatListsTheState)
{
    struct Case {
        const char *what;
        WmAdvert advert;
        bool manages;
    };
    // Each advert holds the check window named on the root, the one that window names itself, then
    // the listed states. The first two must be equal and not 0: the row with 0 and 0 has equal ids
    // and lists the state, yet is refused.
    const Case cases[] = {
        {"running, lists it", {CHECK_WINDOW, CHECK_WINDOW, {OTHER_ATOM, FULL_SCREEN_ATOM}}, true},
        {"running, does not list it", {CHECK_WINDOW, CHECK_WINDOW, {OTHER_ATOM}}, false},
        {"running, lists nothing", {CHECK_WINDOW, CHECK_WINDOW, {}}, false},
        {"no check window on the root", {0, 0, {FULL_SCREEN_ATOM}}, false},
        {"ended: its check window is gone", {CHECK_WINDOW, 0, {FULL_SCREEN_ATOM}}, false},
        {"the check window names another", {CHECK_WINDOW, CHECK_WINDOW + 1, {FULL_SCREEN_ATOM}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(managesFullScreen(c.advert, FULL_SCREEN_ATOM), c.manages) << c.what;
}

// News of a size alone. The empty braces clear the other flags, so no state or screen change is
// reported with it.
DesktopNews sized(int w, int h)
{
    DesktopNews news{};
    news.sizeKnown = true;
    news.widthPx = w;
    news.heightPx = h;
    return news;
}

// stateKnown is what tells "not full screen" from "nothing said": stated(false) takes a managed
// full screen back to a window, while an empty DesktopNews changes nothing.
DesktopNews stated(bool fullScreen)
{
    DesktopNews news{};
    news.stateKnown = true;
    news.stateFullScreen = fullScreen;
    return news;
}

DesktopNews screenChanged()
{
    DesktopNews news{};
    news.screenChanged = true;
    return news;
}

TEST(AnswerDesktop, StepsForEachModeAndNews)
{
    struct Case {
        const char *what;
        DesktopNews news;
        ShownMode shown;
        DesktopAnswer answer;
    };
    const ShownMode WINDOW = ShownMode::WINDOW;
    const ShownMode MANAGED = ShownMode::MANAGED_FULL_SCREEN;
    const ShownMode OWN = ShownMode::OWN_FULL_SCREEN;
    // Sizes in an answer count only for FIT_SIZE and are 0 otherwise. Each dimension has its own
    // lower bound: 200x900 becomes 320x900, the width raised to 320 and the height kept, being
    // above 240.
    const Case cases[] = {
        {"nothing happened", DesktopNews{}, WINDOW, {DesktopStep::KEEP, 0, 0}},
        {"the desktop's toggle on the window", stated(true), WINDOW, {DesktopStep::TO_FULL_SCREEN, 0, 0}},
        {"the desktop's toggle back", stated(false), MANAGED, {DesktopStep::TO_WINDOW, 0, 0}},
        {"a state without full screen on the window", stated(false), WINDOW, {DesktopStep::KEEP, 0, 0}},
        {"full screen confirmed", stated(true), MANAGED, {DesktopStep::KEEP, 0, 0}},
        {"the screen grew, own full screen", screenChanged(), OWN, {DesktopStep::REFIT_FULL_SCREEN, 0, 0}},
        {"the screen grew, managed full screen", screenChanged(), MANAGED, {DesktopStep::REFIT_FULL_SCREEN, 0, 0}},
        {"the screen grew, window", screenChanged(), WINDOW, {DesktopStep::KEEP, 0, 0}},
        {"the window's own size", sized(960, 720), WINDOW, {DesktopStep::KEEP, 0, 0}},
        {"a larger size", sized(1000, 800), WINDOW, {DesktopStep::FIT_SIZE, 1000, 800}},
        {"a smaller size", sized(700, 500), WINDOW, {DesktopStep::FIT_SIZE, 700, 500}},
        {"narrower than 1x", sized(200, 900), WINDOW, {DesktopStep::FIT_SIZE, 320, 900}},
        {"a managed full screen of another size", sized(1280, 1024), MANAGED, {DesktopStep::FIT_SIZE, 1280, 1024}},
        {"own full screen is nobody's to size", sized(1000, 800), OWN, {DesktopStep::KEEP, 0, 0}},
    };
    for (const Case &c : cases) {
        // Every row is judged against a shown size of 960x720, which is why sized(960, 720)
        // expects KEEP. Change these numbers and that row must change too.
        const DesktopAnswer answer = answerDesktop(c.news, c.shown, 960, 720);
        EXPECT_EQ(answer.step, c.answer.step) << c.what;
        EXPECT_EQ(answer.widthPx, c.answer.widthPx) << c.what;
        EXPECT_EQ(answer.heightPx, c.answer.heightPx) << c.what;
    }
}

// 300x200 is raised to 320x240 and then equals the shown size. Comparing the size as it came would
// give FIT_SIZE each time the desktop repeats it.
TEST(AnswerDesktop, BelowOneTimesAtOneTimesAlreadyKeeps)
{
    // The window cannot show less than 320x240: a smaller size imposed again changes nothing.
    EXPECT_EQ(answerDesktop(sized(300, 200), ShownMode::WINDOW, 320, 240).step, DesktopStep::KEEP);
}

TEST(AnswerDesktop, TheStateWinsOverASizeImposedWithIt)
{
    // The size differs from the shown 960x720, so alone it would give FIT_SIZE.
    DesktopNews news = sized(1920, 1080);
    news.stateKnown = true;
    news.stateFullScreen = true;
    EXPECT_EQ(answerDesktop(news, ShownMode::WINDOW, 960, 720).step, DesktopStep::TO_FULL_SCREEN);
    // A screen change alone would refit a managed full screen; the state that ends full screen
    // must win over that as well. The news size now equals the shown one, so it has no part in
    // this second answer.
    news.screenChanged = true;
    news.stateFullScreen = false;
    EXPECT_EQ(answerDesktop(news, ShownMode::MANAGED_FULL_SCREEN, 1920, 1080).step, DesktopStep::TO_WINDOW);
}

} // namespace
