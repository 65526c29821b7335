/*
 * Compares the start-up report's texts, character for character where they are fixed, with what
 * the reporting functions write to a stream. Each function writes into memory through `captured`,
 * and tables pair an input value with its expected text. The credits are checked by their layout
 * instead.
 */
#include "main/system_report.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs `write` against an in-memory stream and answers what it wrote.
template <typename Write> std::string captured(Write write)
{
    char *text = nullptr;
    size_t length = 0;
    // The stream allocates and grows the buffer itself; `text` and `length` can be relied on only
    // after a flush or close, so the close comes before the string is built. The buffer is then
    // the caller's to free.
    FILE *out = open_memstream(&text, &length);
    write(out);
    fclose(out);
    std::string result(text, length);
    free(text);
    return result;
}

struct OsCase {
    int osType;
    const char *text;
};

TEST(SystemReport, NamesTheOperatingSystemForEveryKnownAndUnknownValue)
{
    const OsCase cases[] = {
        {OSTYPE_UNKNOWN, "MS-DOS\n"},
        {OSTYPE_WINNT,
         "Microsoft Windows NT\n\nThe chances of this game running under WinNT are extremely small. I'm "
         "surprised\nyou've even managed to get this far. I recommend that you find a machine running\n"
         "Windows 4.x, and use that instead.\n\n"},
        {OSTYPE_WIN3, "Microsoft Windows 3.x\n\nEh? This is a Win32 app!!\n\n"},
        {OSTYPE_WIN95, "Microsoft Windows 95\n"},
        {OSTYPE_WIN98, "Microsoft Windows 98\n"},
        {OSTYPE_WINME, "???\n"},
        {OSTYPE_WINXP, "???\n"},
        {OSTYPE_LINUX, "???\n"},
        {1, "???\n"},
    };
    for (const OsCase &c : cases)
        EXPECT_EQ(captured([&](FILE *out) { reportOperatingSystem(out, c.osType); }), c.text) << c.osType;
}

struct CpuCase {
    int family;
    const char *text;
    int refused;
};

// Only families 3 to 6 have a text. Any other tested number, even 0 or -1, is printed as "(Type
// n)" and accepted.
TEST(SystemReport, NamesTheProcessorAndRefusesOnlyA386)
{
    const CpuCase cases[] = {
        {3,
         "386\n\nAnd I thought my 486DX/25 was slow... there's *no way* this game will run\nacceptably.\n\n",
         TRUE},
        {4,
         "486\n\nDepending on how fast your processor is, the game might *just* be playable.\n25 MHz is *way* "
         "too slow, I know that much. I think the minimum is probably a\nDX4/100.\n\n",
         FALSE},
        {5, "Pentium (or compatible)\n\n", FALSE},
        {6, "Pentium Pro (or compatible)\n\n", FALSE},
        {0, "(Type 0)\n\n", FALSE},
        {7, "(Type 7)\n\n", FALSE},
        {15, "(Type 15)\n\n", FALSE},
        {-1, "(Type -1)\n\n", FALSE},
    };
    for (const CpuCase &c : cases) {
        // Set by reference inside the lambda, which has finished by the time `captured` returns.
        int refused = 0;
        EXPECT_EQ(captured([&](FILE *out) { refused = reportProcessor(out, c.family); }), c.text) << c.family;
        EXPECT_EQ(refused, c.refused) << c.family;
    }
}

TEST(SystemReport, CreditBlockIsMakerBlankWebMailBlank)
{
    const std::string credits = captured(writeCredits);
    EXPECT_EQ(credits.rfind("Talmont Software\n\n", 0), 0u);
    // Keeps the subtraction in the next line from wrapping below zero.
    ASSERT_GE(credits.size(), 2u);
    EXPECT_EQ(credits.substr(credits.size() - 2), "\n\n");
    // Cuts the 18 characters of the maker's line with its blank line, and the two closing
    // newlines: 18 + 2 = 20. What remains is the web line, a newline and the mail line.
    const std::string middle = credits.substr(18, credits.size() - 20);
    const size_t lineEnd = middle.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_NE(middle.substr(0, lineEnd).find("example.org"), std::string::npos);
    EXPECT_NE(middle.substr(lineEnd + 1).find('@'), std::string::npos);
    EXPECT_EQ(middle.find('\n', lineEnd + 1), std::string::npos) << "exactly two lines between the blanks";
}

} // namespace
