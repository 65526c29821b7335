// Runs the built krvrec on text inputs and checks the records it writes byte for byte.
#include "support/built_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string toolPath() { return builtFile("tools/record/krvrec"); }
// Fixtures sit beside this file; its path is the one the compiler was given.
std::string fixture(const std::string &name)
{
    const std::string source = __FILE__;
    return source.substr(0, source.rfind('/')) + "/fixtures/" + name;
}

// Any failure of stat counts as absent, and a folder counts as present.
bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Read in binary so that no byte is translated. A file that cannot be opened gives an empty text,
// so a record that was never written shows up as a mismatch with the expected bytes.
std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Goes through unsigned char so that a stored 0xFF compares as 255 and not as a negative char.
Bytes readBytes(const std::string &path)
{
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

void writeText(const std::string &path, const std::string &text)
{
    // Replaces what the file held. The temporary stream is closed at the end of this statement, so
    // the text is on file before the tool is started.
    std::ofstream(path, std::ios::binary) << text;
}

// exitCode is -1 when the command did not end by a normal exit; errors holds everything written to
// stderr.
struct ToolRun {
    int exitCode;
    std::string errors;
};

// A scratch folder per test, so parallel runs never share files.
class RecordTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A build configured without the data tools has no krvrec; a failed build never gets here.
        if (!exists(toolPath()))
            GTEST_SKIP() << "krvrec not built at " << toolPath() << " (KRV_BUILD_DATA off?)";
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array,
        // and dir is taken from it only after the call.
        char pattern[] = "/tmp/krvrec_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs the tool through the shell with stderr sent to a file in the scratch folder. Each run
    // empties that file first, so the errors returned belong to this run alone. The single quotes
    // keep paths with spaces whole.
    ToolRun run(const std::string &kind, const std::string &in, const std::string &out)
    {
        const std::string errFile = dir + "/stderr.txt";
        const std::string command = toolPath() + " " + kind + " '" + in + "' '" + out + "' 2>'" + errFile + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status and not the exit code: on Linux an exit with 1 arrives
        // as 256, and WEXITSTATUS turns it back into 1.
        return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(errFile)};
    }

    // For inputs that must succeed: the exit code is 0 and stderr stays silent. The checks do not
    // stop the test, so the caller's comparison of the bytes is reported too.
    Bytes build(const std::string &kind, const std::string &fixtureName)
    {
        const std::string out = dir + "/out.bin";
        const ToolRun result = run(kind, fixture(fixtureName), out);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        return readBytes(out);
    }

    std::string dir;
};

// For tags only: a string literal converted to std::string ends at its first zero byte, so numbers
// go through the overload below.
void append(Bytes &bytes, const std::string &text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
void append(Bytes &bytes, std::initializer_list<unsigned char> values) { bytes.insert(bytes.end(), values); }

// "KRV-", the three free bytes (the tool keeps them zero) and the record tag.
Bytes header(const std::string &tag)
{
    // Four letters, three zeros and a tag of ten make 17 bytes, the offset at which the bodies
    // start in the tests below. The tag must be passed already padded to ten with spaces, as
    // nothing pads it here.
    Bytes bytes;
    append(bytes, "KRV-");
    append(bytes, {0, 0, 0});
    append(bytes, tag);
    return bytes;
}

TEST_F(RecordTool, SpriteTableExampleIsTheDocumented37Bytes)
{
    Bytes expected = header("LVLSPRITES");
    // Five 16-bit numbers, high byte first: id 5, x 16, y 32, w 8, h 4. With 17 bytes of header
    // and 10 of end tag this makes 37.
    append(expected, {0x00, 0x05, 0x00, 0x10, 0x00, 0x20, 0x00, 0x08, 0x00, 0x04});
    append(expected, "ENDSPRITES");
    ASSERT_EQ(expected.size(), 37u);
    EXPECT_EQ(build("sprites", "sprite_example.txt"), expected);
}

TEST_F(RecordTool, LevelExampleIsTheDocumented77Bytes)
{
    Bytes expected = header("LEVEL     ");
    append(expected, "OBSTACLES ");
    // A 16-bit sprite id 5, then x and y as signed 32-bit numbers: 00 00 01 00 is 256 and FF FF FF
    // F6 is -10.
    append(expected, {0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xF6});
    append(expected, "ENDOBST   ");
    append(expected, "MISCSTUFF ");
    // After a 16-bit 1 come the level's w and h in 32 bits: 0x280 is 640 and 0x1E0 is 480. The
    // header of 17 and six blocks of ten bytes add up to 77.
    append(expected, {0x00, 0x01, 0x00, 0x00, 0x02, 0x80, 0x00, 0x00, 0x01, 0xE0});
    append(expected, "ENDMISC   ");
    ASSERT_EQ(expected.size(), 77u);
    EXPECT_EQ(build("level", "level_example.txt"), expected);
}

TEST_F(RecordTool, EmptyInputsGiveRecordsWithEmptyLists)
{
    const std::string empty = dir + "/empty.txt";
    // The input is not zero bytes long: a comment and a blank line must count as nothing.
    writeText(empty, "# nothing yet\n\n");
    const std::string out = dir + "/out.bin";

    // All three kinds write to the same output path, so each later run also has to replace the
    // record of the run before.
    ASSERT_EQ(run("sprites", empty, out).exitCode, 0);
    Bytes sprites = header("LVLSPRITES");
    append(sprites, "ENDSPRITES");
    EXPECT_EQ(readBytes(out), sprites);

    ASSERT_EQ(run("level", empty, out).exitCode, 0);
    Bytes level = header("LEVEL     ");
    // Without a "size" line the MISCSTUFF list is empty too, and no default size is written.
    append(level, "OBSTACLES ENDOBST   MISCSTUFF ENDMISC   ");
    EXPECT_EQ(readBytes(out), level);

    ASSERT_EQ(run("anims", empty, out).exitCode, 0);
    Bytes anims = header("OBJANIMS  ");
    // Tags in the body of this record are padded to 14 characters, while the tag in the header
    // keeps to ten.
    append(anims, "ENDOBJANIM    ");
    EXPECT_EQ(readBytes(out), anims);
}

// The high byte comes first: 01 02 is 1 * 256 + 2 = 258. at() throws past the end, so a record cut
// short fails the test.
uint16_t u16At(const Bytes &bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes.at(offset) << 8 | bytes.at(offset + 1));
}

// Returns the 14 bytes from offset as text, padding included, so it must be compared with padded
// tags. The iterators are not checked: offset + 14 must not pass the end of the record.
std::string unitText(const Bytes &bytes, size_t offset)
{
    return std::string(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + 14));
}

// Both tags keep their padding to 14 characters, so the tests can see that the spaces were written
// as well.
struct DecodedSection {
    std::string startTag;
    uint16_t loop;
    uint16_t repeat;
    std::vector<std::vector<uint16_t>> frames;  // ticks x y w h offX offY
    std::string endTag;
};

// Walks the record in 14-byte units from byte 17 the way the game's reader does.
std::vector<DecodedSection> decodeAnims(const Bytes &bytes)
{
    std::vector<DecodedSection> sections;
    // Byte 17 is the first after the header.
    size_t at = 17;
    while (unitText(bytes, at) != "ENDOBJANIM    ") {
        DecodedSection section{unitText(bytes, at), u16At(bytes, at + 14), u16At(bytes, at + 16), {}, ""};
        // Two units are passed at once: the start tag, and the unit whose first four bytes hold
        // loop and repeat.
        at += 28;
        // Frames carry no count, so the list runs until a unit begins with END. That is why frame
        // numbers must not spell a tag.
        while (unitText(bytes, at).compare(0, 3, "END") != 0) {
            std::vector<uint16_t> frame;
            // Seven numbers of two bytes fill the 14-byte unit exactly.
            for (size_t field = 0; field < 7; ++field)
                frame.push_back(u16At(bytes, at + 2 * field));
            section.frames.push_back(frame);
            at += 14;
        }
        section.endTag = unitText(bytes, at);
        at += 14;
        sections.push_back(section);
    }
    // The loop stops with at on the closing unit, whose own 14 bytes must be the last in the
    // record.
    EXPECT_EQ(at + 14, bytes.size()) << "nothing may follow the closing unit";
    return sections;
}

TEST_F(RecordTool, AnimRecordDecodesToTheSectionsInFileOrder)
{
    const Bytes bytes = build("anims", "anim_example.txt");
    const Bytes expectedHeader = header("OBJANIMS  ");
    // std::equal gets only the start of the record and reads 17 bytes from there, so the length
    // has to be settled first.
    ASSERT_GE(bytes.size(), expectedHeader.size());
    EXPECT_TRUE(std::equal(expectedHeader.begin(), expectedHeader.end(), bytes.begin()));
    // x 258 and y 772 are stored high byte first: 01 02 and 03 04.
    const size_t firstFrame = 17 + 28;
    // The first frame starts at byte 45 and its ticks take two bytes, which puts x at 47 and y at
    // 49. Values with two different bytes reveal a swapped order, which a value such as 257 would
    // hide.
    EXPECT_EQ(bytes.at(firstFrame + 2), 0x01);
    EXPECT_EQ(bytes.at(firstFrame + 3), 0x02);
    EXPECT_EQ(bytes.at(firstFrame + 4), 0x03);
    EXPECT_EQ(bytes.at(firstFrame + 5), 0x04);

    const std::vector<DecodedSection> sections = decodeAnims(bytes);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].startTag, "JUMPING       ");
    EXPECT_EQ(sections[0].loop, 2);
    EXPECT_EQ(sections[0].repeat, 3);
    // The second frame sits on the limits: ticks and offX at the highest value 65535, w and h at
    // their lowest value 1, and x, y and offY at 0.
    const std::vector<std::vector<uint16_t>> jumpFrames{{4, 258, 772, 30, 40, 1, 2}, {65535, 0, 0, 1, 1, 65535, 0}};
    EXPECT_EQ(sections[0].frames, jumpFrames);
    EXPECT_EQ(sections[0].endTag, "ENDJUMPING    ");

    EXPECT_EQ(sections[1].startTag, "STOPPED       ");
    EXPECT_EQ(sections[1].loop, 1);
    EXPECT_EQ(sections[1].repeat, 255) << "endless is stored as 255";
    const std::vector<std::vector<uint16_t>> standFrames{{1, 10, 20, 30, 40, 0, 0}};
    EXPECT_EQ(sections[1].frames, standFrames);
    EXPECT_EQ(sections[1].endTag, "ENDSTOPPED    ");
}

TEST_F(RecordTool, SectionHeaderUnitHoldsOnlyLoopAndRepeat)
{
    const Bytes bytes = build("anims", "anim_example.txt");
    // The tag unit at byte 17 comes first, so this one starts at 31. Loop and repeat fill bytes 0
    // to 3; the other ten must be zero, which keeps the output the same from run to run.
    const size_t headerUnit = 17 + 14;
    for (size_t i = 4; i < 14; ++i)
        EXPECT_EQ(bytes.at(headerUnit + i), 0) << "byte " << i;
}

// kind is the tool's first argument. line counts from 1 and includes comment lines; message is
// what follows "file:line: " on stderr.
struct BadInput {
    const char *kind;
    const char *text;
    int line;
    const char *message;
};

// Each entry expects one message, the first mistake the tool meets. The line is where the author
// has to look, which is not always where the mistake was found: a loop past the last frame is
// noticed at "end" but reported on the "section" line. Many numbers sit one step outside a limit,
// such as 256 for an id that ends at 255, so moving a limit in the tool means changing its entry
// here.
const BadInput BAD_INPUTS[] = {
    {"sprites", "sprite 1 0 0 8 8\nsprit 2 0 0 8 8\n", 2, "unknown word 'sprit'"},
    {"sprites", "sprite 1 0 0 8\n", 1, "'sprite' takes 5 values (id x y w h), found 4"},
    {"sprites", "sprite 1 0 0 8 8 9\n", 1, "'sprite' takes 5 values (id x y w h), found 6"},
    {"sprites", "sprite 1 0 x8 8 8\n", 1, "y 'x8' is not a whole number"},
    {"sprites", "sprite 1 0 0 8 8.5\n", 1, "h '8.5' is not a whole number"},
    {"sprites", "sprite 256 0 0 8 8\n", 1, "sprite id 256 is out of range 0 to 255"},
    {"sprites", "sprite -1 0 0 8 8\n", 1, "sprite id -1 is out of range 0 to 255"},
    {"sprites", "sprite 1 65536 0 8 8\n", 1, "x 65536 is out of range 0 to 65535"},
    {"sprites", "sprite 1 0 0 0 8\n", 1, "w 0 is out of range 1 to 65535"},
    {"sprites", "sprite 1 0 0 8 99999999999999999999\n", 1, "h 99999999999999999999 is out of range 1 to 65535"},
    {"sprites", "sprite 1 - 0 8 8\n", 1, "x '-' is not a whole number"},
    {"sprites", "sprite 7 0 0 8 8\n# again\nsprite 7 8 0 8 8\n", 3, "sprite id 7 given twice (first on line 1)"},
    {"level", "obstacle 256 0 0\n", 1, "sprite id 256 is out of range 0 to 255"},
    {"level", "obstacle 1 2147483648 0\n", 1, "x 2147483648 is out of range -2147483648 to 2147483647"},
    {"level", "obstacle 1 0 -2147483649\n", 1, "y -2147483649 is out of range -2147483648 to 2147483647"},
    {"level", "obstacle 1 0\n", 1, "'obstacle' takes 3 values (spriteId x y), found 2"},
    {"level", "size 640\n", 1, "'size' takes 2 values (w h), found 1"},
    {"level", "size 0 480\n", 1, "w 0 is out of range 1 to 2147483647"},
    {"level", "size 640 480\nsize 320 240\n", 2, "size given twice (first on line 1)"},
    {"level", "sprite 1 0 0 8 8\n", 1, "unknown word 'sprite'"},
    {"anims", "frame 1 0 0 8 8 0 0\n", 1, "'frame' outside a section"},
    {"anims", "end\n", 1, "'end' outside a section"},
    {"anims", "section STOPPED loop 1 repeat endless\nframe 1 0 0 8 8 0 0\n", 1, "section STOPPED has no 'end'"},
    {"anims", "section STOPPED loop 1 repeat endless\nframe 1 0 0 8 8 0 0\nsection RUNNING loop 1 repeat 1\n", 3,
     "section STOPPED from line 1 has no 'end'"},
    {"anims", "section STOPPED loop 1 repeat endless\nend\n", 2, "section STOPPED has no frames"},
    {"anims", "section STOPPED loop 1 repeat endless\nframe 1 0 0 8 8 0 0\nend\nsection STOPPED loop 1 repeat 2\n", 4,
     "section STOPPED given twice (first on line 1)"},
    {"anims", "section WALKING loop 1 repeat 1\n", 1, "unknown section kind 'WALKING'"},
    {"anims", "section STOPPED loop 1\n", 1,
     "expected 'section <STOPPED|JUMPING|RUNNING> loop <L> repeat <R|endless>'"},
    {"anims", "section STOPPED lop 1 repeat 1\n", 1,
     "expected 'section <STOPPED|JUMPING|RUNNING> loop <L> repeat <R|endless>'"},
    {"anims", "section STOPPED loop 0 repeat 1\n", 1, "loop 0 is out of range 1 to 32767"},
    {"anims", "section STOPPED loop 3 repeat 1\nframe 1 0 0 8 8 0 0\nframe 1 0 0 8 8 0 0\nend\n", 1,
     "loop 3 is past the section's last frame (2)"},
    {"anims", "section STOPPED loop 1 repeat 0\n", 1, "repeat 0 is out of range 1 to 254"},
    {"anims", "section STOPPED loop 1 repeat 255\n", 1, "repeat 255 is out of range 1 to 254"},
    {"anims", "section STOPPED loop 1 repeat forever\n", 1, "repeat 'forever' is not a whole number"},
    {"anims", "section STOPPED loop 1 repeat 1\nframe 0 0 0 8 8 0 0\n", 2, "ticks 0 is out of range 1 to 65535"},
    {"anims", "section STOPPED loop 1 repeat 1\nframe 1 0 0 8 8 0\n", 2,
     "'frame' takes 7 values (ticks x y w h offX offY), found 6"},
    {"anims", "section STOPPED loop 1 repeat 1\nframe 1 0 0 8 8 0 70000\n", 2, "offY 70000 is out of range 0 to 65535"},
    {"anims", "section STOPPED loop 1 repeat 1\nframe 1 0 0 8 8 0 0\nend now\n", 3,
     "'end' takes 0 values (none), found 1"},
    // 17742 17491 ... spell "ENDSTOPPED    " in big-endian 16-bit numbers.
    {"anims", "section STOPPED loop 1 repeat 1\nframe 17742 17491 21583 20560 17732 8224 8224\n", 2,
     "the frame's numbers read as a section tag"},
};

TEST_F(RecordTool, BadInputIsReportedWithFileAndLineAndLeavesNoOutput)
{
    for (const BadInput &bad : BAD_INPUTS) {
        // Names the input in a failure, since all entries share this loop and the same two file
        // names.
        SCOPED_TRACE(bad.text);
        const std::string in = dir + "/bad.txt";
        const std::string out = dir + "/out.bin";
        writeText(in, bad.text);
        // An old record is put in place first: a tool that merely wrote nothing would leave it
        // behind, and a later build step could take it for the result.
        writeText(out, "stale record from an earlier run");
        const ToolRun result = run(bad.kind, in, out);
        EXPECT_EQ(result.exitCode, 1);
        // Compares all of stderr, so a second message or any additional output fails as well.
        EXPECT_EQ(result.errors, in + ":" + std::to_string(bad.line) + ": " + bad.message + "\n");
        EXPECT_FALSE(exists(out));
        // No partly written file may stay beside the output either.
        EXPECT_FALSE(exists(out + ".part"));
    }
}

TEST_F(RecordTool, UnreadableInputAndBadCommandLineFail)
{
    const std::string out = dir + "/out.bin";
    const ToolRun missing = run("sprites", dir + "/missing.txt", out);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.errors, dir + "/missing.txt:0: cannot read the file\n");
    EXPECT_FALSE(exists(out));

    // The input file is a good one, so the kind is the only mistake. A wrong command line exits
    // with 2, which sets it apart from the 1 for bad input.
    const ToolRun wrongKind = run("palette", fixture("sprite_example.txt"), out);
    EXPECT_EQ(wrongKind.exitCode, 2);
    EXPECT_EQ(wrongKind.errors, "usage: krvrec sprites|level|anims <in.txt> <out.bin>\n");
    EXPECT_FALSE(exists(out));
}

}  // namespace
