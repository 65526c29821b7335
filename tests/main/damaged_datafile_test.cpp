// Damaged copies of the built krv.dat, each taken through the game's own start-up path
// (the datafile check, the load, the slot check, the level set-up, a second of play and the
// shutdown) in a child process: every one must end with 0 or with a code and message of the README's table,
// within a time limit, and none by a signal.
#include "data/datafile.h"
#include "data/slots.h"
#include "main/game_data.h"
#include "play/level_size.h"
#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/datafile_bytes.h"
#include "support/file_text.h"
#include "support/play_harness.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A start-up that takes longer than this has hung (the real one takes milliseconds; a
// sanitized build on a loaded machine a few hundred).
constexpr unsigned START_UP_LIMIT_S = 20;
// Children run side by side, at most this many at once.
constexpr size_t CHILDREN_AT_ONCE = 4;
// A second of play at 70 Hz.
constexpr int PLAY_FRAMES = 70;

constexpr size_t FILE_HEADER_BYTES = 12;  // "slh." "ALL." and the object count
constexpr size_t CHUNK_HEADER_BYTES = 12; // type or "prop", then two sizes (one for a property)
constexpr size_t PROPERTY_HEADER_BYTES = 12;
// How much of each payload counts as its own header (sizes, dimensions, counts).
constexpr size_t PAYLOAD_HEADER_BYTES = 64;
constexpr uint32_t RANDOM_SEED = 20261222;

uint32_t readBE32(const Bytes &file, size_t at)
{
    return uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
}

void writeBE32(Bytes &file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Where the pieces of one object of an uncompressed datafile lie.
struct ObjectLayout {
    size_t start;                   // its first property, or its type field
    std::vector<size_t> properties; // each property's "prop" tag
    size_t type;                    // its type field, followed by the two sizes
    size_t payload;
    size_t end;                     // one past the payload
};

std::vector<ObjectLayout> layoutOf(const Bytes &file)
{
    std::vector<ObjectLayout> objects;
    const uint32_t count = readBE32(file, 8);
    size_t at = FILE_HEADER_BYTES;
    for (uint32_t i = 0; i < count; ++i) {
        ObjectLayout object{at, {}, 0, 0, 0};
        while (file[at] == 'p' && file[at + 1] == 'r' && file[at + 2] == 'o' && file[at + 3] == 'p') {
            object.properties.push_back(at);
            at += PROPERTY_HEADER_BYTES + readBE32(file, at + 8);
        }
        object.type = at;
        object.payload = at + CHUNK_HEADER_BYTES;
        object.end = object.payload + readBE32(file, at + 4);
        objects.push_back(object);
        at = object.end;
    }
    return objects;
}

struct Damage {
    std::string what;
    Bytes bytes;
};

std::string slotName(size_t slot)
{
    return "slot " + std::to_string(slot);
}

std::vector<Damage> truncations(const Bytes &file, const std::vector<ObjectLayout> &objects)
{
    std::vector<Damage> cases;
    auto cutAt = [&](size_t length, const std::string &what) {
        cases.push_back({"cut to " + std::to_string(length) + " bytes (" + what + ")",
                         Bytes(file.begin(), file.begin() + static_cast<long>(length))});
    };
    for (size_t length : {size_t{0}, size_t{4}, size_t{8}, size_t{10}})
        cutAt(length, "in the file header");
    for (size_t slot = 0; slot < objects.size(); ++slot) {
        const ObjectLayout &o = objects[slot];
        const std::string name = slotName(slot);
        cutAt(o.start, "where " + name + " begins");
        cutAt(o.start + 6, "in " + name + "'s first property header");
        cutAt(o.type, name + " before its type");
        cutAt(o.type + 6, "in " + name + "'s sizes");
        cutAt(o.payload, name + " before its payload");
        cutAt(o.payload + 1, name + " one byte into its payload");
        cutAt(o.payload + (o.end - o.payload) / 2, "in the middle of " + name + "'s payload");
        cutAt(o.end - 1, name + " one byte short");
    }
    return cases;
}

// Every size field the loader trusts, each set to values a hostile file might hold.
std::vector<Damage> sizeRewrites(const Bytes &file, const std::vector<ObjectLayout> &objects)
{
    std::vector<Damage> cases;
    auto rewrite = [&](size_t at, uint32_t value, const std::string &what) {
        Damage d{what + " set to " + std::to_string(static_cast<int32_t>(value)), file};
        writeBE32(d.bytes, at, value);
        cases.push_back(d);
    };
    const uint32_t count = readBE32(file, 8);
    for (uint32_t value : {0u, count - 1, count + 1, 1000u, 0xFFFFFFFFu, 0x7FFFFFFFu})
        rewrite(8, value, "the object count");
    for (size_t slot = 0; slot < objects.size(); ++slot) {
        const ObjectLayout &o = objects[slot];
        const uint32_t size = readBE32(file, o.type + 4);
        for (uint32_t value : {0u, size - 1, size + 1, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u}) {
            rewrite(o.type + 4, value, slotName(slot) + "'s size");
            rewrite(o.type + 8, value, slotName(slot) + "'s unpacked size");
        }
        if (!o.properties.empty())
            for (uint32_t value : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu})
                rewrite(o.properties[0] + 8, value, slotName(slot) + "'s property size");
    }
    return cases;
}

// Single bytes changed at seeded places in the headers and sizes: the file's header, the
// property and chunk headers, the first bytes of every payload, and the whole of the small
// objects (records, tunes, fonts, the palette).
std::vector<Damage> byteChanges(const Bytes &file, const std::vector<ObjectLayout> &objects, size_t count)
{
    constexpr size_t SMALL_OBJECT_BYTES = 8192;
    std::vector<size_t> places;
    auto addRange = [&](size_t from, size_t to) {
        for (size_t at = from; at < to && at < file.size(); ++at)
            places.push_back(at);
    };
    addRange(0, FILE_HEADER_BYTES);
    for (const ObjectLayout &o : objects) {
        for (size_t property : o.properties)
            addRange(property, property + PROPERTY_HEADER_BYTES);
        addRange(o.type, o.payload);
        const size_t payloadBytes = o.end - o.payload;
        addRange(o.payload, o.payload + (payloadBytes <= SMALL_OBJECT_BYTES ? payloadBytes : PAYLOAD_HEADER_BYTES));
    }
    std::mt19937 random(RANDOM_SEED);
    std::uniform_int_distribution<size_t> place(0, places.size() - 1);
    std::uniform_int_distribution<int> nonZero(1, 255);
    std::vector<Damage> cases;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = places[place(random)];
        Damage d{"", file};
        d.bytes[at] = static_cast<unsigned char>(d.bytes[at] ^ nonZero(random));
        d.what = "byte " + std::to_string(at) + " changed from " + std::to_string(file[at]) + " to " +
                 std::to_string(d.bytes[at]);
        cases.push_back(d);
    }
    return cases;
}

// Every slot's type field rewritten in place to each type Allegro's loader knows, and to
// two it does not, leaving the payload as it was.
std::vector<Damage> typeRewrites(const Bytes &file, const std::vector<ObjectLayout> &objects)
{
    const char *const types[] = {"FILE", "DATA", "FONT", "SAMP", "MIDI", "PAT ", "FLI ", "BMP ",
                                 "RLE ", "CMP ", "XCMP", "PAL ", "prop", "info", "\x01\x02\x03\x04", "\xff\xff\xff\xff"};
    std::vector<Damage> cases;
    for (size_t slot = 0; slot < objects.size(); ++slot) {
        for (const char *type : types) {
            if (memcmp(&file[objects[slot].type], type, 4) == 0)
                continue;
            Damage d{slotName(slot) + "'s type rewritten as " + std::string(type, 4), file};
            memcpy(&d.bytes[objects[slot].type], type, 4);
            cases.push_back(d);
        }
    }
    return cases;
}

// The game from the datafile's check and load through the level set-up to a second of
// play and the shutdown, with the fonts drawn with as the title and the status line do.
// (The level set-up is the harness's, as the game's own also starts the level music,
// which needs a timer that no test process without a display can install.)
[[noreturn]] void startUpAndLeave(const std::string &path)
{
#if defined(__SANITIZE_ADDRESS__)
    // A run that ends early leaves what it loaded; only invalid accesses count here.
    __lsan_disable();
#endif
    alarm(START_UP_LIMIT_S);
    set_color_conversion(COLORCONV_TOTAL);
    loadGameData(path.c_str());
    {
        PlayHarness level(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
        level.useGameData(gameData);
        level.runFrames(PLAY_FRAMES, RIGHT_KEY);
        textout_ex(level.run.backBuffer, static_cast<FONT *>(gameData[SLOT_PROMPT_FONT].dat), "Press ENTER", 0, 0, 0,
                   -1);
    }
    unload_datafile(gameData);
    gameData = nullptr;
    exit(0);
}

struct Child {
    pid_t pid;
    size_t index;
};

struct Outcome {
    int status;
    std::string out, err;
};

// Codes of the README's table of exit codes, as the tests' one reader of it lists them.
std::set<int> documentedExitCodes()
{
    FILE *listed = popen("python3 " KRV_SOURCE_DIR "/tests/support/exit_code_table.py " KRV_SOURCE_DIR "/README.md codes",
                         "r");
    std::set<int> codes;
    if (listed == nullptr)
        return codes;
    for (int code; fscanf(listed, "%d", &code) == 1;)
        codes.insert(code);
    pclose(listed);
    return codes;
}

// The message each code is documented with, as the end of standard output (the record
// readers) or the last line of standard error (the start-up's own codes).
bool documentedMessage(int code, const std::string &path, const Outcome &o)
{
    auto lastLine = [](const std::string &text) {
        const size_t end = text.size() && text.back() == '\n' ? text.size() - 1 : text.size();
        const size_t begin = text.rfind('\n', end ? end - 1 : 0);
        return text.substr(begin == std::string::npos || begin >= end ? 0 : begin + 1, end);
    };
    auto endsWith = [](const std::string &text, const std::string &tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (code == 0)
        return true;
    if (code >= 1 && code <= 9 && endsWith(o.out, "Invalid datafile\n"))
        return true;
    if (code == 1)
        return std::regex_search(o.out, std::regex("Invalid datafile! [123]$"));
    if (code >= 10 && code <= 12)
        return endsWith(o.out, "Invalid datafile! " + std::to_string(code - 6));
    const std::string line = lastLine(o.err);
    if (code == 21)
        return line.rfind("Cannot read " + path + ": ", 0) == 0 || line.rfind("Cannot load " + path + ": ", 0) == 0;
    if (code == 22)
        return line.rfind(path + " is not the game's data: ", 0) == 0;
    if (code == 24)
        return line == "Korvale X ran out of memory setting up the level";
    return false;
}

bool printable(const std::string &text)
{
    for (unsigned char c : text)
        if (c != '\n' && (c < 0x20 || c > 0x7E))
            return false;
    return true;
}

class DamagedDatafile : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = Bytes();
        const std::string built = fileText(builtFile("krv.dat"));
        if (built.empty())
            GTEST_SKIP() << "the build made no krv.dat";
        original.assign(built.begin(), built.end());
        ASSERT_EQ(std::string(built, 0, 8), "slh.ALL.") << "an uncompressed datafile";
        objects = layoutOf(original);
        useAllegroWithoutScreen();
    }

    // Runs every case, CHILDREN_AT_ONCE at a time, and checks how each ended.
    void startUpEach(const std::vector<Damage> &cases)
    {
        static const std::set<int> codes = documentedExitCodes();
        ASSERT_TRUE(codes.count(21) && codes.count(22)) << "the README's table of exit codes";
        std::vector<Child> running;
        size_t next = 0, done = 0;
        while (done < cases.size()) {
            while (running.size() < CHILDREN_AT_ONCE && next < cases.size()) {
                writeBytes(cases[next].bytes, casePath(next));
                fflush(nullptr);
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    const int out = open((casePath(next) + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    const int err = open((casePath(next) + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    dup2(out, STDOUT_FILENO);
                    dup2(err, STDERR_FILENO);
                    startUpAndLeave(casePath(next));
                }
                running.push_back({pid, next++});
            }
            int status = 0;
            const pid_t ended = wait(&status);
            ASSERT_GT(ended, 0);
            for (size_t i = 0; i < running.size(); ++i) {
                if (running[i].pid != ended)
                    continue;
                judge(cases[running[i].index], running[i].index, status, codes);
                running.erase(running.begin() + static_cast<long>(i));
                ++done;
                break;
            }
        }
    }

    std::string casePath(size_t index) const { return folder.path + "/" + std::to_string(index) + ".dat"; }

    void judge(const Damage &damage, size_t index, int status, const std::set<int> &codes)
    {
        const std::string path = casePath(index);
        const Outcome o{status, fileText(path + ".out"), fileText(path + ".err")};
        unlink(path.c_str());
        unlink((path + ".out").c_str());
        unlink((path + ".err").c_str());
        ++endings[WIFEXITED(status) ? WEXITSTATUS(status) : -1];
        const std::string shown = damage.what + "\n--- stdout:\n" + o.out + "\n--- stderr:\n" + o.err;
        if (WIFSIGNALED(status)) {
            ADD_FAILURE() << (WTERMSIG(status) == SIGALRM ? "no end within the time limit: "
                                                           : "killed by signal " + std::to_string(WTERMSIG(status)) +
                                                                 ": ")
                          << shown;
            return;
        }
        const int code = WEXITSTATUS(status);
        EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << shown;
        EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << shown;
        EXPECT_TRUE(codes.count(code)) << "exit code " << code << " is not in the README's table: " << shown;
        EXPECT_TRUE(documentedMessage(code, path, o)) << "exit code " << code << " without its message: " << shown;
        // Standard output is left out: the level reader's codes 4 and 6 echo the bytes found in
        // place of a tag as they are, as the record format asks.
        EXPECT_TRUE(printable(o.err)) << "unprintable message: " << shown;
    }

    void TearDown() override
    {
        std::ostringstream summary;
        for (const auto &[code, count] : endings)
            summary << " " << count << " x " << (code < 0 ? "signal" : "exit " + std::to_string(code));
        if (!endings.empty())
            RecordProperty("endings", summary.str());
        std::cout << "endings:" << summary.str() << "\n";
    }

    TempFolder folder;
    Bytes original;
    std::vector<ObjectLayout> objects;
    std::map<int, int> endings;
};

TEST_F(DamagedDatafile, TheFileAsBuiltStartsAndEndsWith0)
{
    startUpEach({{"the file as built", original}});
    EXPECT_EQ(endings[0], 1);
}

TEST_F(DamagedDatafile, CutAtEveryObjectBoundaryAndInsideEachObject)
{
    startUpEach(truncations(original, objects));
}

TEST_F(DamagedDatafile, SizeFieldsSetToHostileValues)
{
    startUpEach(sizeRewrites(original, objects));
}

TEST_F(DamagedDatafile, SeededByteChangesInHeadersAndSizes)
{
    constexpr size_t CHANGES = 300;
    startUpEach(byteChanges(original, objects, CHANGES));
}

TEST_F(DamagedDatafile, TypeFieldsRewrittenInPlace)
{
    startUpEach(typeRewrites(original, objects));
}

} // namespace
