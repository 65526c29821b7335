/*
 * Builds small datafiles byte by byte, writes each to a temporary folder and runs the checker on
 * it, to pin down which files it accepts and the exact words in which it refuses the rest. The
 * byte builders make payloads, which are wrapped as objects and then as a whole file; check()
 * takes it from there. An accepted file is also handed to Allegro's own loader, so acceptance is
 * measured against what load_datafile does, while a refused one never gets that far. The last
 * tests call the checker directly, on a missing file and on the built krv.dat, plain and packed.
 */
#include "data/check/datafile_check.h"

#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/datafile_bytes.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// What one pass through check() found. With accepted false, loads stays false because the loader
// was not tried, so it says something only about accepted files.
struct Checked {
    bool accepted;
    std::string problem;  // the message without "Cannot load <path>: "
    bool loads;           // whether load_datafile then returned a datafile
};

// Runs the checker on the bytes as a file and, only if it accepts them, the loader on the same
// file. The order matters: the refused cases hold sizes and streams the loader must not be given.
Checked check(const Bytes &bytes)
{
    // Allegro and its colour conversion mode are set up before either call, so the checker and the
    // loader work under the same settings. COLORCONV_TOTAL lets bitmaps of every depth be
    // converted to the current one on loading.
    useAllegroWithoutScreen();
    set_color_conversion(COLORCONV_TOTAL);
    // Has to outlive both the check and the load, as both open the file by its path.
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    writeBytes(bytes, path);
    char problem[DATAFILE_PROBLEM_SIZE] = "";
    // The members of a braced list are initialised from left to right, so checkDatafile has filled
    // the buffer before it is copied into the string. Swapping the first two members of Checked
    // would copy it too early.
    Checked result{checkDatafile(path.c_str(), problem, sizeof problem) == TRUE, problem, false};
    const std::string prefix = "Cannot load " + path + ": ";
    // The folder's path is not known to the tables of cases, so it is cut off to leave text that
    // can be compared. A message with another beginning stays whole and then fails the comparison.
    if (result.problem.compare(0, prefix.size(), prefix) == 0)
        result.problem.erase(0, prefix.size());
    if (result.accepted) {
        DATAFILE *data = load_datafile(path.c_str());
        result.loads = data != nullptr;
        unload_datafile(data);
    }
    return result;
}

// The two big-endian sizes ahead of a chunk's bytes: those stored, then those after unpacking. A
// negative second size marks the chunk as packed: sizes(6, -5) is 6 stored bytes, one flag byte
// and 5 literals, that unpack to 5.
Bytes sizes(int32_t packed, int32_t unpacked)
{
    return bigLong(packed) + bigLong(unpacked);
}

// A colour font of one range of 8-bit glyphs, or of the given depth.
Bytes colourFontPayload(int depth, int first, int last)
{
    // A leading word of 0 announces a font made of ranges, and the next word counts them. The
    // depth byte covers the whole range, so each glyph is a bitmap payload without its first two
    // bytes, the depth word. A depth of 0 is written as 0 while the glyphs have 8 bits. Both ends
    // count: 32 to 40 gives 9 glyphs.
    Bytes payload = bigWord(0) + bigWord(1) + Bytes{static_cast<unsigned char>(depth)} + bigLong(first) + bigLong(last);
    for (int c = first; c <= last; ++c)
        payload = payload + sliced(bitmapPayload(depth == 0 ? 8 : depth, 3, 4), 2, 0);
    return payload;
}

// A font of the format before Allegro 3.9 with `glyphs` 8-bit glyphs.
Bytes proportionalFontPayload(int glyphs)
{
    // As a signed word this is -1, which marks the old proportional format; a positive word there
    // is the height of a fixed font, and 0 starts a font of ranges. The number of glyphs is not
    // stored, so a wrong count shows only in how many the payload holds.
    Bytes payload = bigWord(0xFFFF);
    for (int glyph = 0; glyph < glyphs; ++glyph)
        payload = payload + sliced(bitmapPayload(8, 4, 6), 2, 0);
    return payload;
}

// The size is whatever the caller declares, not measured from the lines that follow, so that a
// test can make the two disagree.
Bytes rleHeader(int depth, int widthPx, int heightPx, int64_t size)
{
    return bigWord(depth) + bigWord(widthPx) + bigWord(heightPx) + bigLong(size);
}

// A 4x2 15-bit RLE sprite: a skip of 1 and a run of 3 pixels on each line.
Bytes rle15Payload(int64_t declaredSize)
{
    // Six words make 12 bytes a line, 24 for the sprite: a declared size of 24 is accepted and one
    // of 8 refused. The word that ends a line is 0xF81F, the 16-bit mask colour, although the
    // sprite has 15 bits.
    const Bytes line = littleWord(0xFFFF) + littleWord(3) + littleWord(0x1234) + littleWord(0x1234) +
                       littleWord(0x1234) + littleWord(0xF81F);
    return rleHeader(15, 4, 2, declaredSize) + line + line;
}

// Wraps one DATA object in `levels` FILE objects, each the only object of the one around it. With
// 5, the innermost FILE is at slot 0/0/0/0/0, one deeper than the checker allows; 4 is the deepest
// accepted.
Bytes nestedDepth(int levels)
{
    Bytes inner = object("DATA", Bytes{1, 2, 3});
    for (int i = 0; i < levels; ++i)
        inner = object("FILE", nestedFile({inner}));
    return datafile({inner});
}

// A tune of `events` in its first track, and no other track.
Bytes tune(const Bytes &events)
{
    return datafile({object("MIDI", midiPayload(96, events))});
}

// The closing meta event without the delta time that must precede it in a track. Each track that
// appends it therefore ends its own bytes with that delta, such as 0x10, or 0x00 in the tune that
// takes no time.
const Bytes END_OF_TRACK = {0xFF, 0x2F, 0x00};

// Acceptance alone is not enough here: a file that passes the check but fails to load means the
// two disagree.
TEST(CheckDatafile, AcceptsEveryObjectTypeTheLoaderKnowsAndTheLoaderThenLoadsIt)
{
    const Bytes rle8Line = Bytes{0xFF, 0x03, 7, 7, 7, 0x00};  // skip 1, run of 3, end
    // Pixels take 3 bytes each in the file but 4 in memory. A line is 4 + 4 + 9 + 4 = 21 bytes
    // here, yet the sprite declares 48, which is two lines of 4 + 4 + 12 + 4 = 24.
    const Bytes rle32Line = littleLong(-1) + littleLong(3) + repeated(9, 0x40) + littleLong(0xFF00FF);
    // Of the two packed chunks, the first is all literals. The second has a flag byte of 0 and one
    // two-byte reference, which copies 3 bytes from position 0 of the unpacking ring, a part that
    // is set beforehand.
    const struct {
        const char *what;
        Bytes file;
    } cases[] = {
        {"bitmaps of every depth",
         datafile({object("BMP ", bitmapPayload(8, 3, 2)), object("BMP ", bitmapPayload(15, 3, 2)),
                   object("BMP ", bitmapPayload(16, 3, 2)), object("BMP ", bitmapPayload(24, 3, 2)),
                   object("BMP ", bitmapPayload(32, 3, 2)), object("BMP ", bitmapPayload(-32, 3, 2))})},
        {"compiled sprites", datafile({object("CMP ", bitmapPayload(15, 5, 5)), object("XCMP", bitmapPayload(8, 2, 2))})},
        {"RLE sprites",
         datafile({object("RLE ", rleHeader(8, 4, 2, 12) + rle8Line + rle8Line), object("RLE ", rle15Payload(24)),
                   object("RLE ", rleHeader(32, 4, 2, 48) + rle32Line + rle32Line)})},
        {"mono, colour, fixed and proportional fonts",
         datafile({object("FONT", monoFontPayload(32, 126, 6, 9)), object("FONT", colourFontPayload(0, 32, 40)),
                   object("FONT", colourFontPayload(15, 65, 70)), object("FONT", bigWord(8) + repeated(224 * 8, 1)),
                   object("FONT", proportionalFontPayload(224))})},
        {"samples", datafile({object("SAMP", samplePayload(8, 100)), object("SAMP", samplePayload(16, 100)),
                              object("SAMP", samplePayload(-8, 50))})},
        {"a tune", tune(shortTuneEvents())},
        {"a palette, raw data and properties",
         datafile({property("NAME", "PAL"), object("PAL ", palettePayload(63)), property("NAME", "X"),
                   property("ORIG", "x.txt"), object("DATA", Bytes{1, 2, 3}), object("info", Bytes{})})},
        {"packed chunks", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(6, -5) + Bytes{0xFF, 1, 2, 3, 4, 5},
                                    Bytes{'D', 'A', 'T', 'A'} + sizes(3, -3) + Bytes{0x00, 0x00, 0x00}})},
        {"nested datafiles", nestedDepth(4)},
        {"no objects", datafile({})},
    };
    // The expectations do not stop the loop, so one failing case does not hide the others; its
    // name and the checker's message tell which it was and why.
    for (const auto &c : cases) {
        const Checked result = check(c.file);
        EXPECT_TRUE(result.accepted) << c.what << ": " << result.problem;
        EXPECT_TRUE(result.loads) << c.what;
    }
}

// The whole message is compared, not just the refusal. A file turned down for some other flaw than
// the one it was built with fails its case.
TEST(CheckDatafile, RefusesWhatTheLoaderOrThePlayersWouldMisuse)
{
    // A sound object to stand beside a broken part, so that the part under test is the only thing
    // wrong with the file.
    const Bytes tinyData = object("DATA", Bytes{1});
    // Several sizes sit where 32-bit arithmetic gives out: INT32_MIN has no positive counterpart,
    // a 65535x65535 bitmap of 2 bytes a pixel takes over 8 thousand million bytes, and INT32_MAX
    // frames of 16 bits take twice what an int holds.
    const struct {
        const char *what;
        // In the packed streams 0x00, 0xEE, 0xF0 the reference points to 0xFEE, which is 4078 =
        // 4096 - 18, the first unset byte of the ring. In the bent tune, 0x00, 0x30 is a bend of
        // 0x30 * 128 = 6144, below the centre of 8192, and it comes before note 1 on the same
        // channel.
        Bytes file;
        const char *problem;
    } cases[] = {
        // The header and the sizes of objects and properties.
        {"count -1", datafileWithCount(-1, {}), "its header: an object count of -1, outside 0 to 65536"},
        {"count above the objects", datafileWithCount(3, {tinyData}),
         "slot 1: the file ends before it (the header promises 3 objects)"},
        {"old format", Bytes{'s', 'l', 'h', '.', 'a', 'l', 'l', '.', 0, 1},
         "its header: the datafile format of Allegro 2 and earlier, which cannot be checked"},
        {"no datafile magic", Bytes{'s', 'l', 'h', '.', 'A', 'B', 'C', 'D'}, "its header: not an Allegro datafile"},
        {"property size -1",
         datafile({Bytes{'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'} + bigLong(-1), tinyData}),
         "slot 0: a property of -1 bytes"},
        {"property of the end type", datafile({Bytes{'p', 'r', 'o', 'p'} + bigLong(-1) + bigLong(0), tinyData}),
         "slot 0: a property of the type that marks the end of the list"},
        {"property past the end", datafileWithCount(1, {Bytes{'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'} + bigLong(50)}),
         "slot 0: the file ends inside a property of 50 bytes"},
        {"object past the end", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(1000, 1000) + Bytes{1, 2}}),
         "slot 0 (DATA): the file ends inside its 1000 bytes"},
        {"negative unpacked size", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(4, INT32_MIN) + Bytes{1, 2, 3, 4}}),
         "slot 0 (DATA): a size of -2147483648 bytes"},
        // Allegro leaves the last 18 bytes of its unpacking ring unset: a stream that copies
        // them unpacks differently each time it is read.
        {"packed file copying unset bytes", Bytes{'s', 'l', 'h', '!', 0x00, 0xEE, 0xF0},
         "its header: its packed bytes copy bytes from before their start"},
        {"packed chunk copying unset bytes", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(3, -3) + Bytes{0x00, 0xEE, 0xF0}}),
         "slot 0 (DATA): its packed bytes copy bytes from before their start"},
        {"packed chunk cut short", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(3, -9) + Bytes{0xFF, 1, 2}}),
         "slot 0 (DATA): the file ends inside its 9 packed bytes"},
        {"the end marker as a type", datafile({object("\xFF\xFF\xFF\xFF", Bytes{1})}),
         "slot 0 (\\xFF\\xFF\\xFF\\xFF): an object of the type that marks the end of the list"},
        {"nesting too deep", nestedDepth(5), "slot 0/0/0/0/0 (FILE): datafiles nested deeper than 4"},
        // Bitmaps and sprites.
        {"bitmap depth", datafile({object("BMP ", bigWord(12) + bigWord(1) + bigWord(1) + Bytes{0, 0})}),
         "slot 0 (BMP): a bitmap of colour depth 12, which this loader cannot make"},
        {"empty bitmap", datafile({object("BMP ", bitmapPayload(15, 0, 5))}), "slot 0 (BMP): an empty 0x5 bitmap"},
        {"huge bitmap", datafile({object("CMP ", bigWord(15) + bigWord(65535) + bigWord(65535) + repeated(64, 0))}),
         "slot 0 (CMP): it ends inside the pixels of a 65535x65535 bitmap"},
        {"RLE run past the width", datafile({object("RLE ", rleHeader(8, 2, 1, 6) + Bytes{0x03, 1, 2, 3, 0, 0})}),
         "slot 0 (RLE): an RLE line runs past the sprite's width of 2"},
        {"RLE with no line end", datafile({object("RLE ", rleHeader(16, 4, 1, 100) + littleWord(1) + littleWord(5))}),
         "slot 0 (RLE): its RLE data ends inside a line"},
        {"RLE bigger than declared", datafile({object("RLE ", rle15Payload(8))}),
         "slot 0 (RLE): its RLE lines take 24 bytes, more than the 8 bytes it declares"},
        // Palettes and samples.
        {"palette above 63", datafile({object("PAL ", palettePayload(64))}),
         "slot 0 (PAL): palette entry 0 holds 64, above 63"},
        {"short palette", datafile({object("PAL ", repeated(100, 0))}), "slot 0 (PAL): a palette of 100 bytes, not 1024"},
        {"huge sample", datafile({object("SAMP", samplePayload(16, INT32_MAX))}),
         "slot 0 (SAMP): it ends inside the sample's 2147483647 frames"},
        {"sample bits", datafile({object("SAMP", samplePayload(12, 10))}),
         "slot 0 (SAMP): a sample of 12 bits, neither 8 nor 16"},
        {"empty sample", datafile({object("SAMP", samplePayload(8, 0))}), "slot 0 (SAMP): a sample of length 0"},
        // Fonts.
        {"short proportional font", datafile({object("FONT", proportionalFontPayload(3))}),
         "slot 0 (FONT): a proportional font of 3 glyphs, not 224"},
        {"font with no ranges", datafile({object("FONT", bigWord(0) + bigWord(0))}),
         "slot 0 (FONT): a font with no character ranges"},
        {"mono and colour ranges",
         datafile({object("FONT", bigWord(0) + bigWord(2) + sliced(monoFontPayload(65, 65, 8, 8), 4, 0) +
                                      sliced(colourFontPayload(8, 66, 66), 4, 0))}),
         "slot 0 (FONT): a font that mixes mono and colour character ranges"},
        {"backward range", datafile({object("FONT", bigWord(0) + bigWord(1) + Bytes{1} + bigLong(66) + bigLong(65))}),
         "slot 0 (FONT): a character range from 66 to 65"},
        {"cut glyph", datafile({object("FONT", sliced(monoFontPayload(65, 66, 8, 8), 0, 1))}),
         "slot 0 (FONT): it ends inside a 8x8 glyph"},
        {"glyph of no width", datafile({object("FONT", monoFontPayload(32, 126, 0, 12))}),
         "slot 0 (FONT): a 0x12 glyph, outside 1x1 to 32767x32767"},
        {"font too big to load", datafile({object("FONT", monoFontPayload(0, 0x10FFFF, 1, 1))}),
         "slot 0 (FONT): loading it would take more than 256 MB of memory"},
        // Tunes.
        {"division 0", datafile({object("MIDI", midiPayload(0, shortTuneEvents()))}),
         "slot 0 (MIDI): a tune of 0 beat divisions"},
        {"no end of track", tune(Bytes{0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00}),
         "slot 0 (MIDI): track 0 has no end-of-track event"},
        {"note 128", tune(Bytes{0x00, 0x90, 0x80, 0x64, 0x10} + END_OF_TRACK),
         "slot 0 (MIDI): track 0 holds a note or controller value above 127"},
        {"program 133", tune(Bytes{0x00, 0xC0, 0x85, 0x10} + END_OF_TRACK),
         "slot 0 (MIDI): track 0 names a program or drum outside 0 to 127"},
        {"bad program after the end", tune(shortTuneEvents() + Bytes{0x00, 0xC0, 0x85}),
         "slot 0 (MIDI): track 0 names a program or drum outside 0 to 127"},
        {"low note bent down", tune(Bytes{0x00, 0xE3, 0x00, 0x30, 0x00, 0x93, 0x01, 0x40, 0x10} + END_OF_TRACK),
         "slot 0 (MIDI): channel 3 bends a note below 2 downwards, before the synthesiser's frequency table"},
        {"no time", tune(Bytes{0x00} + END_OF_TRACK), "slot 0 (MIDI): a tune that takes no time"},
        {"no track", datafile({object("MIDI", bigWord(96) + repeated(32 * 4, 0))}),
         "slot 0 (MIDI): a tune that takes no time"},
        {"five-byte number", tune(Bytes{0x81, 0x81, 0x81, 0x81, 0x01} + END_OF_TRACK),
         "slot 0 (MIDI): track 0 holds a number longer than 4 bytes"},
        {"event past the end", tune(Bytes{0x10, 0xFF, 0x01, 0x7F, 0x00} + END_OF_TRACK),
         "slot 0 (MIDI): track 0 ends inside an event of 127 bytes"},
        {"negative track length", datafile({object("MIDI", bigWord(96) + bigLong(-5) + repeated(31 * 4, 0))}),
         "slot 0 (MIDI): track 0 has a length of -5"},
    };
    // The loader plays no part in this loop, since check() calls it for accepted files only.
    for (const auto &c : cases) {
        const Checked result = check(c.file);
        EXPECT_FALSE(result.accepted) << c.what;
        EXPECT_EQ(result.problem, c.problem) << c.what;
    }
}

TEST(CheckDatafile, NamesTheFileInPrintableTextAndRefusesAMissingOne)
{
    useAllegroWithoutScreen();
    // Left unset on purpose of the comparison below: the text must come wholly from the call, its
    // final zero included.
    char problem[DATAFILE_PROBLEM_SIZE];
    // The name holds a byte of value 1 and a single backslash. In the message the byte becomes the
    // four characters \x01, while the backslash, being printable, stays as it is. A file that
    // cannot be opened is reported with "Cannot read", not "Cannot load".
    EXPECT_EQ(checkDatafile("/nonexistent/kr\x01v\\.dat", problem, sizeof problem), FALSE);
    EXPECT_STREQ(problem, "Cannot read /nonexistent/kr\\x01v\\.dat: it is not a readable Allegro datafile");
}

// The shipped file, as built, and the same objects packed whole and one by one.
TEST(CheckDatafile, AcceptsTheShippedDatafilePlainAndPacked)
{
    // This test does not go through check(), so it has to set up Allegro itself.
    useAllegroWithoutScreen();
    const std::string shipped = builtFile("krv.dat");
    if (!exists(shipped.c_str()))
        GTEST_SKIP() << "the build made no krv.dat";
    char problem[DATAFILE_PROBLEM_SIZE] = "";
    EXPECT_EQ(checkDatafile(shipped.c_str(), problem, sizeof problem), TRUE) << problem;
    // Each round packs a fresh copy in its own folder, so the shipped file is not altered and one
    // compression is not applied on top of the other.
    for (const char *compression : {"-c1", "-c2"}) {
        TempFolder folder;
        const std::string copy = folder.path + "/packed.dat";
        // The dat tool packs the copy in place. Both commands must succeed before the check: if cp
        // worked and dat did not, the copy would still be plain and would pass without testing
        // anything packed. A machine without dat fails here instead of skipping.
        ASSERT_EQ(system(("cp '" + shipped + "' '" + copy + "' && dat " + compression + " -n0 '" + copy +
                          "' > /dev/null")
                             .c_str()),
                  0);
        EXPECT_EQ(checkDatafile(copy.c_str(), problem, sizeof problem), TRUE) << compression << ": " << problem;
    }
}

} // namespace
