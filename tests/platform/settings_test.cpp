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
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A number is digits and nothing else, so a sign, a space, a fraction or a trailing letter refuses
// the whole text, while leading zeros do no harm. A number too large is not refused but brought
// down to the greatest scale: 99999999999999, which no int holds, comes out as 1000.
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
        // The -7 must come back unchanged for a refused text: parseScale writes its result only on
        // success, so a caller may pass a variable that already holds the default.
        int scale = -7;
        EXPECT_EQ(parseScale(c.text, &scale), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(scale, c.ok ? c.scale : -7) << '"' << c.text << '"';
    }
}

TEST(SettingsValues, WindowedIsYesNoTrueFalseOnOffOrOneZero)
{
    struct Case {
        const char *text;
        int value;
    } cases[] = {{"yes", TRUE}, {"No", FALSE},    {"TRUE", TRUE}, {"false", FALSE},
                 {"On", TRUE},  {"OFF", FALSE},   {"1", TRUE},    {"0", FALSE}};
    for (const Case &c : cases) {
        int value = -7;
        EXPECT_TRUE(parseYesNo(c.text, &value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Whole words only: "y" and "o" are beginnings of good words, "yes!" runs on after one, and
    // "01" equals 1 as a number but is not the word "1".
    for (const char *bad : {"", "y", "2", "01", "nope", "yes!", "o"}) {
        int value = -7;
        EXPECT_FALSE(parseYesNo(bad, &value)) << bad;
        EXPECT_EQ(value, -7);
    }
}

// An XDG value that is unset, empty or relative is passed over rather than treated as an error,
// and the home folder is tried next. With "relative/cfg" and "/home/p" the path lies under
// /home/p/.config. A home of "~" gives no file, since it does not begin with a slash and no shell
// is there to expand it.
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
    // The home folder alone is SETTINGS_PATH_SIZE + 1 characters, so the buffer is too small even
    // before the rest of the path is added.
    EXPECT_FALSE(settingsPath(nullptr, longHome.c_str(), path, sizeof path));
}

// The file at path does not exist until a test calls write(), which is what lets the first test
// below read a missing one.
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

    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // read() opens it. Opening truncates, so each call replaces the whole file.
    void write(const std::string &text) { std::ofstream(path) << text; }
    // The settings read, and what was written to standard error meanwhile.
    Settings read(std::string &warnings)
    {
        testing::internal::CaptureStderr();
        const Settings s = readSettingsFile(path.c_str());
        // This replaces what an earlier read left in the string, so a check of the warnings covers
        // the latest read alone.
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
    write("# nothing set\n\n   \t\n  # indented\n");
    s = read(warnings);
    EXPECT_EQ(s.scale, SCALE_AUTO);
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
    // The full text is compared, so a repeated warning, an extra line or the two in another order
    // fails as well.
    EXPECT_EQ(warnings, "Korvale X: " + path + ": scale = \"huge\" is not auto or a whole number from 1; using the default\n"
                        "Korvale X: " + path + ": windowed = \"sometimes\" is not yes, no, true, false, on, off, 1 or 0; using the default\n");

    // A bad value beside a good one leaves the good one in force.
    write("scale = 0\nwindowed = yes\n");
    const Settings t = read(warnings);
    EXPECT_EQ(t.startWindowed, TRUE);
    EXPECT_NE(warnings.find("scale = \"0\""), std::string::npos);
}

TEST_F(SettingsFile, AWarningShowsControlCharactersAsQuestionMarksAndStaysShort)
{
    // The value opens with an escape sequence that clears a terminal if it is printed raw. It is
    // 206 characters long: 6 up to the "b", then 200 of "z".
    write("scale = a\x1b[2Jb" + std::string(200, 'z') + "\n");
    std::string warnings;
    read(warnings);
    EXPECT_NE(warnings.find("scale = \"a?[2Jb"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find('\x1b'), std::string::npos);
    // The 206 characters of the value would break this bound by themselves, so it holds only if
    // the warning cuts the value short.
    EXPECT_LT(warnings.size(), path.size() + 150);
    // The cut must not lose the newline that ends the warning.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
}

TEST_F(SettingsFile, OnlyARegularFileOfASettingsFilesSizeIsRead)
{
    std::string warnings;
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO) << "a pipe would block the start";
    // The pipe has to go before the next write(): opening a pipe for writing waits for a reader,
    // and there is none.
    unlink(path.c_str());
    // The padding puts the file 10 bytes over the limit. Its first line is a good setting, so a
    // scale still at auto shows that such a file is refused whole and not read up to the limit.
    write("scale = 2\n" + std::string(SETTINGS_FILE_MAX_BYTES, '#'));
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO);
    unlink(path.c_str());
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO);
    EXPECT_EQ(warnings, "");
}

TEST_F(SettingsFile, LinesEndAtCrLfOrBothWithSpacesCommentsAndAByteOrderMark)
{
    std::string warnings;
    // A lone carriage return ends the SCALE line. Were it not a line end, windowed would be part
    // of the comment and stay FALSE. The second equals sign is passed over, so "windowed==on"
    // gives "on".
    write("\xEF\xBB\xBF# mine\r\nSCALE=3 # as big as it gets\r  windowed==on\t\n\n");
    Settings s = read(warnings);
    EXPECT_EQ(s.scale, 3);
    EXPECT_EQ(s.startWindowed, TRUE);
    EXPECT_EQ(warnings, "");
    // Here the mark touches a key. Left in place it would make the key an unknown one, and the
    // scale would stay at auto.
    write("\xEF\xBB\xBFscale = 2\n");
    EXPECT_EQ(read(warnings).scale, 2) << "the byte-order mark is not part of the first key";
    // parseScale refuses an empty text, so the reader has to drop an empty value before parsing
    // it, or this line would warn.
    write("scale =\n");
    EXPECT_EQ(read(warnings).scale, SCALE_AUTO) << "an empty value counts as none";
    EXPECT_EQ(warnings, "");
}

// Every line the game does not use says so, in one line showing it, and changes nothing.
TEST_F(SettingsFile, EachLineNotUsedWarnsOnceAndTheOthersStillCount)
{
    const std::string file = "Korvale X: " + path + ": ";
    // The quoted part is the line without its comment: "SCALE = 3 # bigger" is shown as "SCALE =
    // 3". A key counts as set by its first line even when that has no value, so "scale =" followed
    // by "scale = 3" leaves auto in force.
    struct Case {
        const char *text;
        std::string warning;
        int scale;  // what the file's scale comes out as
    } cases[] = {
        {"fullscreen = no\nscale = 2\n", file + "\"fullscreen\" is not a setting (scale or windowed); the line is ignored\n", 2},
        {"scale: 2\n", file + "\"scale: 2\" is not key = value; the line is ignored\n", SCALE_AUTO},
        {"scale 2\nscale = 3\n", file + "\"scale 2\" is not key = value; the line is ignored\n", 3},
        {"= 2\n", file + "\"= 2\" is not key = value; the line is ignored\n", SCALE_AUTO},
        {"scale = 2\nSCALE = 3 # bigger\n", file + "\"SCALE = 3\" repeats a setting; its first line is used\n", 2},
        {"scale =\nscale = 3\n", file + "\"scale = 3\" repeats a setting; its first line is used\n", SCALE_AUTO},
        {"scale = 2\n[video]\nscale = 3\nnonsense\n",
         file + "\"[video]\" starts a section, and the file has none; it and the lines after it are ignored\n", 2},
        {"\xEF\xBB\xBF\xEF\xBB\xBFscale = 2\n", file + "\"???scale\" is not a setting (scale or windowed); the line is ignored\n",
         SCALE_AUTO},
    };
    for (const Case &c : cases) {
        write(c.text);
        std::string warnings;
        EXPECT_EQ(read(warnings).scale, c.scale) << c.text;
        EXPECT_EQ(warnings, c.warning) << c.text;
    }
}

// The example installed with the documentation says nothing as it is, and sets the
// defaults when every setting in it is taken out of its comment.
TEST_F(SettingsFile, TheShippedExampleReadsCleanAsItIsAndUncommented)
{
    const std::string example = fileText(std::string(KRV_SOURCE_DIR) + "/packaging/korvale.cfg");
    ASSERT_NE(example.find("\n#scale = auto\n"), std::string::npos);
    std::string uncommented = example;
    for (const char *setting : {"\n#scale", "\n#windowed"}) {
        const size_t at = uncommented.find(setting);
        ASSERT_NE(at, std::string::npos) << setting;
        // The match begins at the newline, so the comment sign is one further on: "\n#scale =
        // auto" becomes "\nscale = auto".
        uncommented.erase(at + 1, 1);
    }
    for (const std::string &text : {example, uncommented}) {
        write(text);
        std::string warnings;
        const Settings s = read(warnings);
        EXPECT_EQ(s.scale, DEFAULT_SETTINGS.scale);
        EXPECT_EQ(s.startWindowed, DEFAULT_SETTINGS.startWindowed);
        EXPECT_EQ(warnings, "");
    }
}

// The keyboard's set-up calls setlocale(LC_ALL, "") before the file is read: keys and
// words match in ASCII, and only printable ASCII is shown, whatever the locale.
TEST_F(SettingsFile, ReadTheSameUnderATurkishAndALatin1Locale)
{
    write("WINDOWED = YES\nSCALE = \xE9t\xE9\n");
    for (const char *locale : {"tr_TR.UTF-8", "de_DE.ISO-8859-1"}) {
        // A missing locale fails the test here; otherwise setlocale would leave the old one in
        // force and the checks would pass without testing anything.
        ASSERT_NE(setlocale(LC_ALL, locale), nullptr) << locale << " is missing: scripts/install-deps.sh test makes it";
        std::string warnings;
        const Settings s = read(warnings);
        // The locale belongs to the whole process, so it is put back before the checks and cannot
        // leak into later tests.
        setlocale(LC_ALL, "C");
        EXPECT_EQ(s.startWindowed, TRUE) << locale;
        EXPECT_EQ(warnings, "Korvale X: " + path + ": scale = \"?t?\" is not auto or a whole number from 1; using the default\n")
            << locale;
    }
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
    EXPECT_EQ(warnings, "Korvale X: " + path +
                            ": windowed = \"??????\" is not yes, no, true, false, on, off, 1 or 0; using the default\n");
    // The setting added after the long line shows that reading goes on correctly beyond it.
    write(fileText(std::string(KRV_SOURCE_DIR) + "/fuzz/corpus/config_text/long_line_6_byte") + "windowed = yes\n");
    s = read(warnings);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.startWindowed, TRUE);
    // With the 8 characters of "scale = " and the newline, the file is one byte under the size
    // limit, so it is read, and the run of nines is brought down to 1000.
    write("scale = " + std::string(SETTINGS_FILE_MAX_BYTES - 10, '9') + "\n");
    EXPECT_EQ(read(warnings).scale, 1000) << "a long line is one value";
}

TEST_F(SettingsFile, TheGamesOwnConfigurationStaysInForce)
{
    const std::string gameCfg = folder.path + "/allegro.cfg";
    std::ofstream(gameCfg) << "[sound]\ndigi_card = ALSA\n";
    set_config_file(gameCfg.c_str());
    // The section repeats a key of the game's configuration with another value. Had the settings
    // gone through Allegro's configuration, NONE would replace ALSA.
    write("scale = 2\n[sound]\ndigi_card = NONE\n");
    std::string warnings;
    EXPECT_EQ(read(warnings).scale, 2);
    EXPECT_STREQ(get_config_string("sound", "digi_card", "unset"), "ALSA");
    // A null section asks for keys that stand before any section, which is where scale would be
    // found if the settings had been loaded into Allegro.
    EXPECT_STREQ(get_config_string(nullptr, "scale", "unset"), "unset");
}

} // namespace
