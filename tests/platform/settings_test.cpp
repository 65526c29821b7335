// The player's settings file: where it is looked for, how its values are read, and
// that a bad value warns once and leaves its default while the game's own
// configuration stays in force.
#include "platform/held_warnings.h"
#include "platform/screen_scale.h"
#include "platform/settings.h"
#include "support/allegro_env.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SettingsValues, ScaleIsAutoOrAWholeNumberFromOne)
{
    struct Case {
        const char *text;
        bool ok;
        int scale;
    } cases[] = {
        {"auto", true, SCALE_AUTO}, {"AUTO", true, SCALE_AUTO}, {"1", true, 1},   {"4", true, 4},
        {"0004", true, 4},          {"99999999999999", true, 1000},              {"0", false, 0},
        {"", false, 0},             {"-2", false, 0},  {"+2", false, 0},          {"2x", false, 0},
        {"2.5", false, 0},          {" 2", false, 0},  {"autox", false, 0},
    };
    for (const Case &c : cases) {
        int scale = -7;
        EXPECT_EQ(parseScale(c.text, &scale), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(scale, c.ok ? c.scale : -7) << '"' << c.text << '"';
    }
}

TEST(SettingsValues, WindowedIsYesOrNo)
{
    int value = -7;
    EXPECT_TRUE(parseYesNo("yes", &value));
    EXPECT_EQ(value, TRUE);
    EXPECT_TRUE(parseYesNo("No", &value));
    EXPECT_EQ(value, FALSE);
    for (const char *bad : {"", "y", "1", "true", "nope"}) {
        value = -7;
        EXPECT_FALSE(parseYesNo(bad, &value)) << bad;
        EXPECT_EQ(value, -7);
    }
}

TEST(SettingsPath, XdgConfigHomeFirstThenHomeOnlyAbsoluteFolders)
{
    struct Case {
        const char *xdg, *home;
        const char *path;   // null: no settings file
    } cases[] = {
        {"/x/cfg", "/home/p", "/x/cfg/korvale/korvale.cfg"},
        {nullptr, "/home/p", "/home/p/.config/korvale/korvale.cfg"},
        {"", "/home/p", "/home/p/.config/korvale/korvale.cfg"},
        {"relative/cfg", "/home/p", "/home/p/.config/korvale/korvale.cfg"},
        {nullptr, "~", nullptr},
        {nullptr, nullptr, nullptr},
        {"", "", nullptr},
    };
    for (const Case &c : cases) {
        char path[SETTINGS_PATH_SIZE];
        const bool found = settingsPath(c.xdg, c.home, path, sizeof path);
        EXPECT_EQ(found, c.path != nullptr) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        if (found && c.path != nullptr) {
            EXPECT_STREQ(path, c.path);
        }
    }
    // A value longer than any path is not cut into another one.
    const std::string longHome = "/" + std::string(SETTINGS_PATH_SIZE, 'h');
    char path[SETTINGS_PATH_SIZE];
    EXPECT_FALSE(settingsPath(nullptr, longHome.c_str(), path, sizeof path));
}

struct SettingsFile : testing::Test {
    TempFolder folder;
    std::string path;

    void SetUp() override
    {
        useAllegroWithoutScreen();
        // As after the console report: warnings are written at once.
        releaseWarnings();
        path = folder.path + "/korvale.cfg";
    }

    void write(const std::string &text) { std::ofstream(path) << text; }
    // The settings read, and what was written to standard error meanwhile.
    Settings read(std::string &warnings)
    {
        testing::internal::CaptureStderr();
        const Settings s = readSettingsFile(path.c_str());
        warnings = testing::internal::GetCapturedStderr();
        return s;
    }
};

TEST_F(SettingsFile, MissingFileOrKeysChangeNothingAndSayNothing)
{
    std::string warnings;
    Settings s = read(warnings);
    EXPECT_EQ(s.scale, SCALE_AUTO);
    EXPECT_EQ(s.startWindowed, FALSE);
    EXPECT_EQ(warnings, "");
    write("# nothing set\n[other]\nscale = 3\n");
    s = read(warnings);
    EXPECT_EQ(s.scale, SCALE_AUTO) << "keys of another section are not the game's";
    EXPECT_EQ(warnings, "");
}

TEST_F(SettingsFile, GoodValuesAreUsed)
{
    write("scale = 1\nwindowed = yes\n");
    std::string warnings;
    const Settings s = read(warnings);
    EXPECT_EQ(s.scale, 1);
    EXPECT_EQ(s.startWindowed, TRUE);
    EXPECT_EQ(warnings, "");
}

TEST_F(SettingsFile, EachBadValueWarnsOneLineNamingFileKeyAndValueAndKeepsItsDefault)
{
    write("scale = huge\nwindowed = sometimes\n");
    std::string warnings;
    const Settings s = read(warnings);
    EXPECT_EQ(s.scale, SCALE_AUTO);
    EXPECT_EQ(s.startWindowed, FALSE);
    EXPECT_EQ(warnings, "Korvale X: " + path + ": scale = \"huge\" is not auto or a whole number from 1; using the default\n"
                        "Korvale X: " + path + ": windowed = \"sometimes\" is not yes or no; using the default\n");

    // A bad value beside a good one leaves the good one in force.
    write("scale = 0\nwindowed = yes\n");
    const Settings t = read(warnings);
    EXPECT_EQ(t.startWindowed, TRUE);
    EXPECT_NE(warnings.find("scale = \"0\""), std::string::npos);
}

TEST_F(SettingsFile, AWarningShowsControlCharactersAsQuestionMarksAndStaysShort)
{
    write("scale = a\x1b[2Jb" + std::string(200, 'z') + "\n");
    std::string warnings;
    read(warnings);
    EXPECT_NE(warnings.find("scale = \"a?[2Jb"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find('\x1b'), std::string::npos);
    EXPECT_LT(warnings.size(), path.size() + 150);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
}

TEST_F(SettingsFile, OnlyARegularFileOfASettingsFilesSizeIsRead)
{
    std::string warnings;
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO) << "a pipe would block the start";
    unlink(path.c_str());
    write("scale = 2\n" + std::string(SETTINGS_FILE_MAX_BYTES, '#'));
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO);
    unlink(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO);
    EXPECT_EQ(warnings, "");
}

TEST_F(SettingsFile, LinesAreReadAsAllegrosReaderReadThemTheFirstOfAKeyCounting)
{
    std::string warnings;
    write("# mine\r\nSCALE 3\rscale = 1\n  windowed==yes  \n[other]\nwindowed = no\n");
    Settings s = read(warnings);
    EXPECT_EQ(s.scale, 3);
    EXPECT_EQ(s.startWindowed, TRUE);
    EXPECT_EQ(warnings, "");
    write("scale =\nscale = 2\n");
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO) << "an empty first value counts as none";
    EXPECT_EQ(warnings, "");
}

// The files that hung Allegro's reader, or overran its line buffer, when it read the
// settings: read at once, the bad value reported like any other.
TEST_F(SettingsFile, BytesThatHungAllegrosReaderAreReadAsText)
{
    std::string warnings;
    write(fileText(std::string(KRV_SOURCE_DIR) + "/fuzz/corpus/config_text/utf8_lead_fd"));
    Settings s = read(warnings);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.startWindowed, FALSE);
    EXPECT_EQ(warnings, "Korvale X: " + path + ": windowed = \"??????\" is not yes or no; using the default\n");
    write(fileText(std::string(KRV_SOURCE_DIR) + "/fuzz/corpus/config_text/long_line_6_byte") + "windowed = yes\n");
    s = read(warnings);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.startWindowed, TRUE);
    write("scale = " + std::string(SETTINGS_FILE_MAX_BYTES - 10, '9') + "\n");
    EXPECT_EQ(read(warnings).scale, 1000) << "a long line is one value";
}

TEST_F(SettingsFile, TheGamesOwnConfigurationStaysInForce)
{
    const std::string gameCfg = folder.path + "/allegro.cfg";
    std::ofstream(gameCfg) << "[sound]\ndigi_card = ALSA\n";
    set_config_file(gameCfg.c_str());
    write("scale = 2\n[sound]\ndigi_card = NONE\n");
    std::string warnings;
    EXPECT_EQ(read(warnings).scale, 2);
    EXPECT_STREQ(get_config_string("sound", "digi_card", "unset"), "ALSA");
    EXPECT_STREQ(get_config_string(nullptr, "scale", "unset"), "unset");
}

} // namespace
