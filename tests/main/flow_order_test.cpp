// The order in which the splash, the fades and the title show their pictures, wait for
// the retrace and start their sounds, recorded call by call on the real screens.
#include "data/datafile.h"
#include "data/slots.h"
#include "main/fade.h"
#include "main/flow_calls.h"
#include "main/splash.h"
#include "main/title.h"
#include "platform/present.h"
#include "play/dimensions.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One letter per call: S a picture shown, W a retrace waited for, J the jingle started,
// M the title music started, R the splash's hold.
struct Recorded {
    std::string calls;
    std::vector<std::vector<uint16_t>> shown;  // the picture at each S
    unsigned restMs = 0;
    int waitsBeforeEsc = -1;  // ESC goes down after this many waits past the music; -1 never
    int waitsSinceMusic = 0;
    bool musicStarted = false;
};
Recorded *record = nullptr;

std::vector<uint16_t> pixelsOf(BITMAP *picture)
{
    std::vector<uint16_t> pixels(static_cast<size_t>(SCREEN_WIDTH_PX) * SCREEN_HEIGHT_PX);
    for (int y = 0; y < SCREEN_HEIGHT_PX; ++y)
        memcpy(&pixels[static_cast<size_t>(y) * SCREEN_WIDTH_PX], picture->line[y], SCREEN_WIDTH_PX * 2);
    return pixels;
}

void recordShow()
{
    record->calls += 'S';
    record->shown.push_back(pixelsOf(screenPicture));
}

void recordWait()
{
    record->calls += 'W';
    if (record->musicStarted && ++record->waitsSinceMusic == record->waitsBeforeEsc)
        key[KEY_ESC] = TRUE;
}

int recordSample(const SAMPLE *, int, int, int, int)
{
    record->calls += 'J';
    return 0;
}

int recordMidi(MIDI *, int)
{
    record->calls += 'M';
    record->musicStarted = true;
    return 0;
}

void recordRest(unsigned int ms)
{
    record->calls += 'R';
    record->restMs = ms;
}

std::string repeated(const std::string &unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// Each fade step: shown, then its retrace.
const std::string FADE = repeated("SW", FADE_STEP_COUNT);
// The title picture's three areas, stacked: strip, centre piece, corner piece.
constexpr int TITLE_PICTURE_HEIGHT_PX = 169;

long brightness(const std::vector<uint16_t> &pixels)
{
    long sum = 0;
    for (uint16_t p : pixels)
        sum += getr15(p) + getg15(p) + getb15(p);
    return sum;
}

struct FlowOrder : testing::Test {
    Recorded recorded;
    FlowCalls realCalls = flowCalls;
    BITMAP *splash = nullptr, *title = nullptr;
    DATAFILE data[DATA_SLOT_COUNT + 1] = {};
    DATAFILE *realData = gameData;

    void SetUp() override
    {
        useAllegroWithoutScreen();
        ASSERT_TRUE(createScreenPicture());
        // Pictures with red in every pixel, so that each fade step is brighter or darker
        // than the one before, and a pattern across, so that the strip's steps show; never
        // the mask colour, which the fades pass over.
        splash = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
        title = create_bitmap_ex(15, SCREEN_WIDTH_PX, TITLE_PICTURE_HEIGHT_PX);
        for (BITMAP *b : {splash, title})
            for (int y = 0; y < b->h; ++y)
                for (int x = 0; x < b->w; ++x)
                    putpixel(b, x, y, makecol15(255, 8 * (y % 32), 8 * (x % 31)));
        for (DATAFILE &d : data)
            d.type = DAT_END;
        data[SLOT_SPLASH] = {splash, DAT_BITMAP, 0, nullptr};
        data[SLOT_TITLE] = {title, DAT_BITMAP, 0, nullptr};
        data[SLOT_PROMPT_FONT] = {font, DAT_FONT, 0, nullptr};
        gameData = data;
        record = &recorded;
        flowCalls = {recordShow, recordWait, recordSample, recordMidi, recordRest};
        key[KEY_ENTER] = key[KEY_ESC] = FALSE;
    }

    void TearDown() override
    {
        flowCalls = realCalls;
        record = nullptr;
        gameData = realData;
        key[KEY_ENTER] = key[KEY_ESC] = FALSE;
        destroy_bitmap(splash);
        destroy_bitmap(title);
        destroyScreenPicture();
    }

    // The index in `shown` of the picture shown by the call at `call` in `calls`.
    size_t showIndex(size_t call) const
    {
        return static_cast<size_t>(std::count(recorded.calls.begin(), recorded.calls.begin() + call, 'S'));
    }
};

TEST_F(FlowOrder, EachFadeStepIsShownThenWaitsItsRetraceFromBlackToFullAndBack)
{
    fadeIn(splash);
    fadeOut(splash);
    ASSERT_EQ(recorded.calls, FADE + FADE);
    const std::vector<uint16_t> black(recorded.shown[0].size(), 0);
    const std::vector<uint16_t> full = pixelsOf(splash);
    const auto &shown = recorded.shown;
    EXPECT_EQ(shown.front(), black) << "the first fade-in step";
    EXPECT_EQ(shown[FADE_STEP_COUNT - 1], full) << "the last fade-in step";
    EXPECT_EQ(shown[FADE_STEP_COUNT], full) << "the first fade-out step";
    EXPECT_EQ(shown.back(), black) << "the last fade-out step";
    // Five bits a channel: neighbouring steps may show the same levels.
    for (int step = 1; step < FADE_STEP_COUNT; ++step) {
        EXPECT_GE(brightness(shown[step]), brightness(shown[step - 1])) << "fade-in step " << step;
        EXPECT_LE(brightness(shown[FADE_STEP_COUNT + step]), brightness(shown[FADE_STEP_COUNT + step - 1]))
            << "fade-out step " << step;
    }
}

// The jingle starts one retrace after the full picture is first shown, and the hold
// follows it at once.
TEST_F(FlowOrder, SplashStartsItsJingleOneRetraceAfterTheFullPicture)
{
    showSplash();
    EXPECT_EQ(recorded.calls, FADE + "JR" + FADE);
    EXPECT_EQ(recorded.restMs, static_cast<unsigned>(SPLASH_HOLD_MS));
    EXPECT_EQ(recorded.shown[FADE_STEP_COUNT - 1], pixelsOf(splash));
}

// ENTER held through the fade-in ends the wait at its first test: the prompt, one
// retrace after the full title, is the picture the fade-out starts from.
TEST_F(FlowOrder, TitlePromptComesOneRetraceAfterTheFullTitleThenTheMusic)
{
    key[KEY_ENTER] = TRUE;
    EXPECT_EQ(showTitle(), FALSE);
    ASSERT_EQ(recorded.calls, FADE + "SM" + FADE + "S");
    const auto &shown = recorded.shown;
    const std::vector<uint16_t> &fullTitle = shown[FADE_STEP_COUNT - 1];
    const std::vector<uint16_t> &prompt = shown[FADE_STEP_COUNT];
    EXPECT_NE(prompt, fullTitle) << "the prompt is drawn over the full title";
    size_t changed = 0;
    for (size_t i = 0; i < prompt.size(); ++i)
        changed += prompt[i] != fullTitle[i];
    EXPECT_GT(changed, 0u);
    EXPECT_EQ(shown[FADE_STEP_COUNT + 1], prompt) << "the fade-out starts from the prompt";
    EXPECT_EQ(shown.back(), std::vector<uint16_t>(prompt.size(), 0));
}

// In the wait the strip moves after every fifth retrace; ESC is seen at the next test.
TEST_F(FlowOrder, TitleStripStepsAfterEveryFifthRetraceUntilEsc)
{
    recorded.waitsBeforeEsc = 12;
    EXPECT_EQ(showTitle(), TRUE);
    const std::string wait = "WWWWWSWWWWWSWW";
    ASSERT_EQ(recorded.calls, FADE + "SM" + wait + FADE + "S");
    const size_t firstStrip = FADE.size() + 2 + 5;
    const size_t secondStrip = firstStrip + 6;
    const auto &shown = recorded.shown;
    EXPECT_EQ(shown[showIndex(firstStrip)], shown[showIndex(firstStrip) - 1]) << "the first step draws offset 0";
    EXPECT_NE(shown[showIndex(secondStrip)], shown[showIndex(firstStrip)]) << "the second moves it";
}

} // namespace
