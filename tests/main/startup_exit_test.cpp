#include "main/program_exit.h"
#include "main/title.h"
#include "platform/display_mode.h"
#include "platform/screen_scale.h"
#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

struct GameOutcome {
    int exitCode;  // -1 when the game did not exit normally
    std::string out, err;
};

// Runs the real game with no X display and no controlling terminal (so the banner too
// lands on standard output), after `environment` (assignments for env).
GameOutcome runWithoutDisplay(const std::string &environment)
{
    const char *buildDir = getenv("KRV_BUILD_DIR");
    if (buildDir == nullptr)
        return {-1, "KRV_BUILD_DIR is not set", ""};
    const TempFolder folder;
    const std::string command = "cd '" + folder.path + "' && env -u DISPLAY " + environment +
                                " timeout -k 2 10 setsid -w '" + buildDir + "/korvale' > out 2> err < /dev/null";
    const int status = system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(folder.path + "/out"),
            fileText(folder.path + "/err")};
}

const std::string REPORT_UP_TO_THE_PROCESSOR = "KORVALE X (version 0.01)\n\r"
                                               "Talmont Software\n\nhttp://www.example.org/korvale/\n"
                                               "korvale@example.org\n\n"
                                               // allegro_init sets os_type even when it finds no display.
                                               "Operating System............................???\n"
                                               "Processor...................................";

// The report needs no display: it comes first, and only then does the missing display end
// the game.
TEST(Startup, WithoutAnXDisplayReportsFirstThenEndsWith20)
{
    const GameOutcome game = runWithoutDisplay("");
    EXPECT_EQ(game.exitCode, EXIT_NO_DISPLAY);
    EXPECT_EQ(game.out.substr(0, REPORT_UP_TO_THE_PROCESSOR.size()), REPORT_UP_TO_THE_PROCESSOR) << game.out;
    EXPECT_THAT(game.out.substr(REPORT_UP_TO_THE_PROCESSOR.size()), testing::MatchesRegex("[^\n]+\n\n"));
    EXPECT_EQ(game.err, "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
}

// A refused processor ends the game with 1 after its report, before the display is looked for.
TEST(Startup, ARefusedProcessorEndsWith1WithoutNeedingADisplay)
{
    // An AddressSanitizer build wants its runtime first among the libraries; the
    // preloaded check comes before it.
    const GameOutcome game = runWithoutDisplay("LD_PRELOAD='" + builtFile("tests/krv_cpu386_preload.so") +
                                               "' ASAN_OPTIONS=verify_asan_link_order=0");
    EXPECT_EQ(game.exitCode, EXIT_CPU_REFUSED);
    EXPECT_EQ(game.out, REPORT_UP_TO_THE_PROCESSOR +
                            "386\n\nAnd I thought my 486DX/25 was slow... there's *no way* this game will run\n"
                            "acceptably.\n\n");
    EXPECT_EQ(game.err, "");
}

// The neutral system driver has no graphics driver at all.
TEST(Startup, WithNoGraphicsModeEndsWith23)
{
    useAllegroWithoutScreen();
    EXPECT_EQ(openScreen(FALSE, SCALE_AUTO), NO_SCREEN_MODE);
    EXPECT_EQ(switchDisplayMode(TRUE), NO_SCREEN_MODE);
    EXPECT_EXIT(endWithoutScreen(), testing::ExitedWithCode(EXIT_NO_GRAPHICS_MODE),
                "^Cannot open a 320x240 screen in 15-bit colour: .*\n$");
}

TEST(TitleStrip, TakesEveryOffsetDownToMinus320ThenWraps)
{
    int offset = 0;
    for (int step = 1; step <= 320; ++step) {
        offset = nextStripOffset(offset);
        ASSERT_EQ(offset, -step);
    }
    EXPECT_EQ(nextStripOffset(offset), 0) << "321 positions before the wrap";
}

} // namespace
