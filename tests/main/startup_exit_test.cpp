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
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace {

struct GameOutcome {
    int exitCode;  // -1 when the game did not exit normally
    std::string out, err;
};

// Runs `game` in `folder` with no X display and no controlling terminal (so the banner
// too lands on standard output), after `environment` (assignments for env), its streams
// sent by `streams`; the exit code, or -1.
int runInFolderWithoutDisplay(const std::string &folder, const std::string &game, const std::string &environment,
                              const std::string &streams)
{
    // Nor a session bus: the failures provoked here are not shown on the desktop of
    // whoever runs the tests.
    const std::string command = "cd '" + folder + "' && env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS " + environment +
                                " timeout -k 2 10 setsid -w '" + game + "' " + streams + " < /dev/null";
    const int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game of the build folder, run as above from an empty folder.
GameOutcome runWithoutDisplay(const std::string &environment)
{
    const TempFolder folder;
    const int exitCode = runInFolderWithoutDisplay(folder.path, builtFile("korvale"), environment, "> out 2> err");
    return {exitCode, fileText(folder.path + "/out"), fileText(folder.path + "/err")};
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

// A damaged allegro.cfg beside the game is found before the report, and its warning waits
// for the report: banner, report, warning, and the message that ends the game, in that
// order in one stream.
TEST(Startup, AWarningFoundBeforeTheReportComesAfterIt)
{
    const TempFolder folder;
    ASSERT_EQ(system(("cp '" + builtFile("korvale") + "' '" + folder.path + "/'").c_str()), 0);
    {
        std::ofstream cfg(folder.path + "/allegro.cfg");
        cfg << "[sound]\ndigi_card = \xFD\n";
    }
    const int exitCode = runInFolderWithoutDisplay(folder.path, "./korvale", "", "> all 2>&1");
    EXPECT_EQ(exitCode, EXIT_NO_DISPLAY);
    const std::string all = fileText(folder.path + "/all");
    const std::string warning =
        "Korvale X: " + folder.path + "/allegro.cfg: line 2 is not UTF-8 text; Allegro's default sound settings are used\n";
    const std::string end = "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n";
    EXPECT_EQ(all.substr(0, REPORT_UP_TO_THE_PROCESSOR.size()), REPORT_UP_TO_THE_PROCESSOR) << all;
    const size_t reportEnd = all.find("\n\n", REPORT_UP_TO_THE_PROCESSOR.size());
    ASSERT_NE(reportEnd, std::string::npos) << all;
    EXPECT_EQ(all.substr(reportEnd + 2), warning + end);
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
