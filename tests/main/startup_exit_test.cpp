#include "main/display_mode.h"
#include "main/screen_scale.h"
#include "main/program_exit.h"
#include "main/title.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Startup, WithoutAnXDisplayEndsWith20BeforeAnyReport)
{
    const char *buildDir = getenv("KRV_BUILD_DIR");
    ASSERT_NE(buildDir, nullptr);
    char folder[] = "/tmp/krv-nodisplay-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out = std::string(folder) + "/out";
    const std::string err = std::string(folder) + "/err";
    // setsid: no controlling terminal, so the banner could only land in `out`.
    const std::string command = "cd '" + std::string(folder) + "' && env -u DISPLAY timeout -k 2 10 setsid -w '" +
                                buildDir + "/korvale' > out 2> err < /dev/null";
    const int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EXIT_NO_DISPLAY);
    EXPECT_EQ(fileText(out), "");
    EXPECT_EQ(fileText(err), "Korvale X needs an X display, and none could be opened (is DISPLAY set?)\n");
    EXPECT_EQ(system(("rm -rf '" + std::string(folder) + "'").c_str()), 0);
}

// The neutral system driver has no graphics driver at all.
TEST(Startup, WithNoGraphicsModeEndsWith23)
{
    useAllegroWithoutScreen();
    EXPECT_EXIT(openScreen(FALSE, SCALE_AUTO), testing::ExitedWithCode(EXIT_NO_GRAPHICS_MODE),
                "^Cannot open a 320x240 screen in 15-bit colour: .*\n$");
    EXPECT_EXIT(switchDisplayMode(TRUE), testing::ExitedWithCode(EXIT_NO_GRAPHICS_MODE),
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
