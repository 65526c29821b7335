// The patch set check: the game's own patches.dat and good sets pass; every patch set
// that DIGMID would read or write out of bounds, divide by zero with, or mix past its
// samples is refused with its reason, and no file, however cut, crashes the check.
#include "guard/patch_set_check.h"
#include "support/built_files.h"
#include "support/file_text.h"
#include "support/patch_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sizes and loop points in a PatchLayer are given in bytes, so 400 is 400 samples for an 8-bit
// layer but 200 for a 16-bit one. The expected reasons below spell out 400, 401, 200 and 201 as
// text, so they must change along with this value.
constexpr int64_t PIANO_SAMPLES = 400;
// The base note for layers that test something else. It only has to be nonzero here, because a
// base note of 0 is refused on its own account.
constexpr int64_t MIDDLE_C = 261625;

// Turns the check's answer into one string that both tables can compare: "ok" for a set that
// passes, otherwise the reason written into the buffer.
std::string check(const Bytes &file)
{
    // Starts empty so that a refusal that writes no reason comes back as "", which matches neither
    // "ok" nor any expected reason and so fails the test.
    char problem[256] = "";
    return checkPatchSet(file.data(), file.size(), problem, sizeof problem) ? "ok" : problem;
}

// Builds a set whose only patch is piano.pat, so a refusal can come only from the given layers or
// the given index text. The index may name patches the set lacks: the case with kick.pat in its
// index has no such object and must still pass.
Bytes withPiano(const std::vector<PatchLayer> &layers, const std::string &index = smallIndex())
{
    return patchSet(index, {{"piano.pat", gusPatch(layers)}});
}

TEST(PatchSetCheck, TheGamesOwnPatchSetPasses)
{
    const std::string built = fileText(builtFile("patches.dat"));
    // An empty text counts as no file built, and the test is skipped instead of failing on a build
    // that leaves patches.dat out.
    if (built.empty())
        GTEST_SKIP() << "the build made no patches.dat";
    EXPECT_EQ(check(Bytes(built.begin(), built.end())), "ok");
}

// As Allegro's dat packs it, object by object (-c1) and whole (-c2).
TEST(PatchSetCheck, TheGamesOwnPatchSetPassesPackedByDat)
{
    const std::string built = builtFile("patches.dat");
    // The shell's "command -v" exits nonzero when dat is not on the PATH, so machines without
    // Allegro's tools skip this test.
    if (fileText(built).empty() || system("command -v dat >/dev/null") != 0)
        GTEST_SKIP() << "no patches.dat or no dat";
    TempFolder folder;
    for (const char *packing : {"-c1", "-c2"}) {
        // Each packing works on its own copy, because dat rewrites the file it is given: the
        // build's patches.dat stays as it was, and -c2 does not start from the output of -c1.
        const std::string copy = folder.path + "/patches" + packing + ".dat";
        const std::string command = "cp '" + built + "' '" + copy + "' && dat " + packing + " '" + copy + "' >/dev/null";
        ASSERT_EQ(system(command.c_str()), 0) << command;
        const std::string packed = fileText(copy);
        // packing[2] is the digit of the option. A file packed whole starts with "slh!", any other
        // with "slh.", so this catches a dat that ignored -c2 and would leave the next line
        // checking an unpacked file.
        EXPECT_EQ(packed.compare(0, 4, packing[2] == '2' ? "slh!" : "slh."), 0) << packing;
        EXPECT_EQ(check(Bytes(packed.begin(), packed.end())), "ok") << packing;
    }
}

TEST(PatchSetCheck, SetsThatDigmidPlaysSafelyPass)
{
    const std::string index = smallIndex();
    const Bytes indexBytes(index.begin(), index.end());
    // Several cases sit exactly on a limit that the refusal table then crosses by one step: a loop
    // of MIN_LOOP_SAMPLES passes and one sample less is refused, a loop end of 400 passes and 401
    // is refused. In the 16-bit case 800 bytes make 400 samples, and the loop from byte 200 to
    // byte 800 runs from sample 100 to sample 400.
    const struct {
        const char *what;
        Bytes file;
    } cases[] = {
        {"one piano and one drum", smallPatchSet()},
        {"the same, packed whole", packedWhole(smallPatchSet())},
        {"packed objects",
         datafile({property("NAME", "default_cfg") + packedObject("DATA", indexBytes),
                   property("NAME", "piano.pat") + packedObject("PAT ", gusPatch({loopingLayer(PIANO_SAMPLES)}))})},
        {"a loop of the shortest length the mixer can step through",
         withPiano({{PIANO_SAMPLES, 0, MIN_LOOP_SAMPLES, GUS_MODE_LOOP, MIDDLE_C}})},
        {"a loop to the last sample", withPiano({{PIANO_SAMPLES, 100, PIANO_SAMPLES, GUS_MODE_LOOP, MIDDLE_C}})},
        {"a back-and-forth loop over the whole sample",
         withPiano({{PIANO_SAMPLES, 0, PIANO_SAMPLES, GUS_MODE_BACK_AND_FORTH, MIDDLE_C}})},
        {"a loop that ends where it starts plays once", withPiano({{PIANO_SAMPLES, 300, 300, GUS_MODE_LOOP, MIDDLE_C}})},
        {"loop points past the end of a sample that does not loop",
         withPiano({{PIANO_SAMPLES, 900, 5000, 0, MIDDLE_C}})},
        {"16-bit samples: the loop counts half the bytes",
         withPiano({{2 * PIANO_SAMPLES, 200, 2 * PIANO_SAMPLES, GUS_MODE_16_BIT | GUS_MODE_LOOP, MIDDLE_C}})},
        {"a patch declaring more layers than load_patch reads",
         patchSet(smallIndex(), {{"piano.pat", gusPatch(std::vector<PatchLayer>(64, loopingLayer(PIANO_SAMPLES)), 200)}})},
        {"a drum block from patch 1", withPiano({loopingLayer(PIANO_SAMPLES)}, "1 begin_multipatch\n36 kick.pat\n")},
        {"an index line longer than DIGMID reads ends the index there",
         withPiano({loopingLayer(PIANO_SAMPLES)}, "#" + std::string(1100, 'x') + "999 begin_multipatch\n")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(c.file), "ok") << c.what;
}

TEST(PatchSetCheck, EachFaultIsRefusedWithItsReason)
{
    const PatchLayer good = loopingLayer(PIANO_SAMPLES);
    Bytes twoSizes = smallPatchSet();
    // Relies on the kick being the last object and as long as gusPatch({good}). Stepping back from
    // the file's last byte over the patch lands on the last byte of the size just before the data;
    // 4 more bytes back is the last byte of the size before that one. Sizes are big-endian, so
    // flipping its lowest bit makes the two differ by exactly 1.
    twoSizes[twoSizes.size() - 1 - gusPatch({good}).size() - 4] ^= 1;  // the kick's skip size
    const struct {
        const char *what;
        Bytes file;
        // A part of the expected message, with its numbers worked out from the case. A 16-bit loop
        // end of 402 bytes is sample 201 of 200. Eight LZSS literals take one flag byte plus 8
        // bytes, hence "9 of its 9" when 9 bytes are stored and "9 of its 10" with a spare byte
        // added. "512 bytes" holds only while MAX_NAME_PROPERTY_BYTES is 511.
        const char *reason;
    } cases[] = {
        {"a loop that ends past the sample", withPiano({{PIANO_SAMPLES, 100, PIANO_SAMPLES + 1, GUS_MODE_LOOP, MIDDLE_C}}),
         "loops to sample 401, past its 400 samples"},
        {"a 16-bit loop past the sample",
         withPiano({{PIANO_SAMPLES, 0, PIANO_SAMPLES + 2, GUS_MODE_16_BIT | GUS_MODE_BACKWARDS, MIDDLE_C}}),
         "loops to sample 201, past its 200 samples"},
        {"a loop shorter than one mixing step",
         withPiano({{PIANO_SAMPLES, 10, 10 + MIN_LOOP_SAMPLES - 1, GUS_MODE_BACK_AND_FORTH, MIDDLE_C}}), "fewer than"},
        {"a negative loop point", withPiano({{PIANO_SAMPLES, -4, 100, GUS_MODE_LOOP, MIDDLE_C}}), "loops from -4"},
        {"a layer of no bytes", withPiano({{0, 0, 0, 0, MIDDLE_C}}), "layer 0 holds 0 bytes"},
        {"a layer of a negative size", withPiano({{-1, 0, 0, 0, MIDDLE_C}}), "holds -1 bytes"},
        {"a 16-bit layer of one byte", withPiano({{1, 0, 0, GUS_MODE_16_BIT, MIDDLE_C}}), "no whole sample"},
        {"a base note of 0", withPiano({{PIANO_SAMPLES, 0, 0, 0, 0}}), "base note of 0"},
        {"a later bad layer", withPiano({good, good, {PIANO_SAMPLES, 0, 999, GUS_MODE_LOOP, MIDDLE_C}}), "layer 2 loops"},
        {"a patch cut inside its data", patchSet(smallIndex(), {{"piano.pat", sliced(gusPatch({good}), 0, 1)}}),
         "ends inside layer 0's 400 bytes"},
        {"a patch cut inside a layer header", patchSet(smallIndex(), {{"piano.pat", sliced(gusPatch({good}), 0, 450)}}),
         "ends inside layer 0's header"},
        {"not a GUS patch", patchSet(smallIndex(), {{"piano.pat", repeated(300, 'x')}}), "is not a GUS patch"},
        {"no index", datafile({property("NAME", "piano.pat") + object("PAT ", gusPatch({good}))}), "no index"},
        {"a name longer than DIGMID's buffer",
         patchSet(smallIndex(), {{std::string(MAX_NAME_PROPERTY_BYTES + 1, 'n'), gusPatch({good})}}),
         "a property of 512 bytes"},
        {"a property of a negative size", datafile({Bytes{'p', 'r', 'o', 'p', 'X', 'Y', 'Z', 'W'} + bigLong(-16)}),
         "a property of -16 bytes"},
        {"an object with two different sizes", twoSizes, "gives two sizes"},
        {"a packed object shorter than it unpacks to",
         datafile({property("NAME", "default_cfg") + Bytes{'D', 'A', 'T', 'A'} + bigLong(9) + bigLong(-9) +
                   lzssLiterals(repeated(8, '#'))}),
         "unpacks to 8 of 9 bytes from 9 of its 9"},
        {"a packed object stored in more bytes than it unpacks from",
         datafile({property("NAME", "default_cfg") + Bytes{'D', 'A', 'T', 'A'} + bigLong(10) + bigLong(-8) +
                   lzssLiterals(repeated(8, '#')) + Bytes{0}}),
         "unpacks to 8 of 8 bytes from 9 of its 10"},
        {"a packed object copying from the unwritten end of its ring",
         datafile({property("NAME", "default_cfg") + Bytes{'D', 'A', 'T', 'A'} + bigLong(3) + bigLong(-3) +
                   Bytes{0x00, 0xFF, 0xF0}}),
         "copies packed bytes from before their start"},
        {"a drum block at patch 0", withPiano({good}, "0 begin_multipatch\n"), "starts drums at patch 0"},
        {"a drum block past patch 129", withPiano({good}, "1 piano.pat\n130-256 begin_multipatch\n"),
         "index line 2 starts drums at patch 130-256"},
        {"a drum block numbered by a dash", withPiano({good}, "- begin_multipatch\n"), "starts drums at patch -"},
        {"a drum block of a number past any int", withPiano({good}, "99999999999999999999 Begin_Multipatch\n"),
         "outside 1 to 129"},
        {"not a datafile", repeated(64, 'x'), "not an Allegro datafile"},
        {"a datafile without its objects' header", Bytes{'s', 'l', 'h', '.', 'A', 'L', 'L'}, "not an Allegro datafile"},
        {"the bad set, packed whole",
         packedWhole(withPiano({{PIANO_SAMPLES, 100, PIANO_SAMPLES + 1, GUS_MODE_LOOP, MIDDLE_C}})), "past its"},
    };
    // A faulty set that is accepted yields "ok", which contains none of the reasons, so it fails
    // here as well. The case's name and the actual answer are printed to tell a wrong reason from
    // a missing refusal.
    for (const auto &c : cases)
        EXPECT_NE(check(c.file).find(c.reason), std::string::npos) << c.what << ": " << check(c.file);
}

TEST(PatchSetCheck, EveryCutOfTheFileEndsTheCheckWithoutAFault)
{
    const Bytes whole = smallPatchSet();
    int passed = 0;
    // Stops one byte short of the whole file, so the complete set is not counted among the passes.
    // Each cut is copied into a vector of exactly that length, so reading past the cut leaves the
    // vector's bytes instead of finding the rest of the set. Length 0 also covers an empty vector,
    // whose data() may be null.
    for (size_t length = 0; length < whole.size(); ++length)
        passed += check(Bytes(whole.begin(), whole.begin() + static_cast<long>(length))) == "ok";
    // Only the cuts between whole pieces after the index pass: after the index, the
    // piano's name, the piano, and the kick's name.
    EXPECT_EQ(passed, 4);
}

} // namespace
