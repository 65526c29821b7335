// Configuration text: split as Allegro's reader splits it (checked against Allegro itself
// on every text the check lets through), and the check that keeps from Allegro's reader
// the texts it hangs on or overruns its line buffer with.
#include "guard/config_text.h"
#include "support/allegro_env.h"
#include "support/file_text.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string &name)
{
    return fileText(std::string(KRV_SOURCE_DIR) + "/fuzz/corpus/config_text/" + name);
}

// Folds the verdict and the message into one string, so a comparison that fails prints the reason
// for the refusal and not just false.
std::string checked(const std::string &text)
{
    char problem[256] = "";
    return checkAllegroConfigText(text, problem, sizeof problem) ? "ok" : problem;
}

// std::string's own fill constructor repeats a single char. This repeats a piece of several bytes,
// so 64 times a 2-byte character gives 128 bytes.
std::string repeatedText(int times, const std::string &piece)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each entry becomes section|key|value. The section keeps its brackets, and an entry before the
// first section line starts with a bare "|".
std::vector<std::string> entries(const std::string &text)
{
    std::vector<std::string> found;
    forEachConfigEntry(text, [&](const ConfigEntry &e) { found.push_back(e.section + "|" + e.key + "|" + e.value); });
    return found;
}

TEST(ConfigText, LinesSplitIntoSectionsKeysAndValuesAsAllegroSplitsThem)
{
    // Without an equals sign the first blank ends the key. A run of signs and blanks counts as one
    // separator, so "e ==  5 6 " gives "5 6": inner blanks stay, trailing ones go.
    EXPECT_EQ(entries("a = 1\n  b=2  \r\nc\t=\t3\rd 4\ne ==  5 6 \n"),
              (std::vector<std::string>{"|a|1", "|b|2", "|c|3", "|d|4", "|e|5 6"}));
    // A line with no key gives no entry. In "key#tail = v" the key ends at the #, and the rest,
    // equals sign included, becomes the value.
    EXPECT_EQ(entries("# comment\n\n   \n=value\n#x = 1\nkey#tail = v\nempty =\n"),
              (std::vector<std::string>{"|key|#tail = v", "|empty|"}));
    // "[two words]" holds a blank, so it is no section line: it splits into the key "[two" and the
    // value "words]" and leaves [Sound] in force. "[]" does open a section.
    EXPECT_EQ(entries("a = 1\n[Sound]\nb = 2\n[two words]\nc = 3\n[]\nd = 4\n"),
              (std::vector<std::string>{"|a|1", "[Sound]|b|2", "[Sound]|[two|words]", "[Sound]|c|3", "[]|d|4"}));
}

// What forEachConfigEntry gives is what get_config_string gives: the first line of a
// key in its section, an empty value counting as none.
TEST(ConfigText, AllegrosReaderReadsTheSameEntriesFromEveryTextThatPasses)
{
    useAllegroWithoutScreen();
    for (const char *name : {"settings", "sections", "shipped_allegro_cfg"}) {
        const std::string text = fixture(name);
        // This has to stop the test, because a text the check refuses may hang Allegro's reader
        // below.
        ASSERT_EQ(checked(text), "ok") << name;
        std::map<std::string, std::string> first;
        // emplace leaves a key that is already there alone, so the first line of a repeated key
        // wins.
        forEachConfigEntry(text, [&](const ConfigEntry &e) { first.emplace(e.section + "|" + e.key, e.value); });
        // With no entries the loop below would compare nothing and pass.
        ASSERT_FALSE(first.empty()) << name;
        push_config_state();
        set_config_data(text.data(), static_cast<int>(text.size()));
        for (const auto &[where, value] : first) {
            // The cut is at the first "|": "[sound]|midi_card" gives back "[sound]" and
            // "midi_card".
            const std::string section = where.substr(0, where.find('|'));
            const std::string keyName = where.substr(where.find('|') + 1);
            EXPECT_EQ(get_config_string(section.c_str(), keyName.c_str(), ""), value) << name << ": " << where;
        }
        pop_config_state();
    }
}

TEST(ConfigText, TheGamesOwnConfigurationPasses)
{
    EXPECT_EQ(checked(fileText(std::string(KRV_SOURCE_DIR) + "/assets/sound/allegro.cfg")), "ok");
    EXPECT_EQ(checked(""), "ok");
    EXPECT_EQ(checked("[sound]\nmidi_card = DIGI\n# caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5\n"), "ok");
    // Both lines are exactly at the limit. The line end does not count towards it, and the last
    // line needs none.
    EXPECT_EQ(checked(std::string(CONFIG_LINE_MAX_BYTES, 'x') + "\r\n" + std::string(CONFIG_LINE_MAX_BYTES, 'y')), "ok");
    EXPECT_EQ(checked("[sound]\nlanguage = en\n[system]\nlanguage =\n"), "ok") << "only a language to load counts";
}

TEST(ConfigText, TextsAllegrosReaderMishandlesAreRefused)
{
    // The text with a zero byte is given its length, 14, since a plain C string would end after "b
    // = 2". The line of 2-byte characters has 128 + 64 * 2 = 256 bytes but only 192 characters,
    // which shows that the limit counts bytes.
    const struct {
        const char *what;
        std::string text;
        const char *reason;
    } cases[] = {
        {"a 5-byte lead of 0xFD, on which the reader hangs", fixture("utf8_lead_fd"), "line 4 is not UTF-8"},
        {"a long line ending in a 6-byte character, which overruns the line buffer", fixture("long_line_6_byte"),
         "line 2 is not UTF-8"},
        {"a long line", "a = 1\r\n" + std::string(CONFIG_LINE_MAX_BYTES + 1, 'x'), "line 2 is longer than 255 bytes"},
        {"a long line of 2-byte characters", std::string(128, 'a') + repeatedText(64, "\xC3\xA9"),
         "longer than 255 bytes"},
        {"a zero byte", std::string("a = 1\nb = 2\0x\n", 14), "a zero byte on line 2"},
        {"a lone continuation byte", "a = \x80\n", "not UTF-8"},
        {"an overlong form", "a = \xC0\xAF\n", "not UTF-8"},
        {"a surrogate", "a = \xED\xA0\x80\n", "not UTF-8"},
        {"past U+10FFFF", "a = \xF4\x90\x80\x80\n", "not UTF-8"},
        {"a lead byte of 0xFF", "a = \xFF\n", "not UTF-8"},
        {"a character cut short by the end", "a = \xE2\x82", "not UTF-8"},
        {"a character cut short by a line end", "a = \xE2\n\x82\n", "line 1 is not UTF-8"},
        {"more than the size limit", std::string(ALLEGRO_CFG_MAX_BYTES + 1, '\n'), "larger than 64 KiB"},
        {"a language whose text files Allegro would read", "[sound]\nx = 1\n[System]\nLanguage = de\n",
         "[system] language names text files"},
    };
    // The reason may stand anywhere in the message. No reason is part of "ok", so a text that
    // passes fails here too.
    for (const auto &c : cases)
        EXPECT_NE(checked(c.text).find(c.reason), std::string::npos) << c.what << ": " << checked(c.text);
}

} // namespace
