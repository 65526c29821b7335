/*
 * Checks how a datafile is matched against the slots the game expects, and how loading ends the
 * process when the file is unreadable, damaged or unfit. The FindBadSlot tests work in memory:
 * they start from a FakeDatafile that fits, swap entries where a fault or an odd size is wanted,
 * and read back a slot number and a description. The LoadGameData tests put files in a temporary
 * folder and load them in a child process, because a refused file ends the process; exit code and
 * error text are then compared.
 */
#include "data/datafile.h"
#include "data/slots.h"
#include "main/game_data.h"
#include "main/program_exit.h"
#include "play/dimensions.h"
#include "support/allegro_env.h"
#include "support/datafile_bytes.h"
#include "support/exact_pattern.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An in-memory datafile holding the types the game expects, with fitting bitmaps.
struct FakeDatafile {
    // The index is the slot number, and a DAT_END entry closes the array. Entries only borrow what
    // their `dat` points to.
    std::vector<DATAFILE> entries;
    // Owned by the fixture and destroyed through these pointers, not through `entries`, so a test
    // that swaps an entry's `dat` must destroy its own bitmap.
    BITMAP *splash, *sheet, *title, *character;
    PALETTE palette;
    unsigned char record[17] = {};
    FakeDatafile()
    {
        // Allegro has to be set up before the first bitmap is created.
        useAllegroWithoutScreen();
        splash = create_bitmap_ex(15, 320, 240);
        sheet = create_bitmap_ex(15, 320, 442);
        title = create_bitmap_ex(15, 320, 169);
        character = create_bitmap_ex(15, 8, 8);
        // Listed in slot order, since the position becomes the index in `entries`. Tunes and
        // samples stay null: the check is expected to accept them by type alone.
        const struct {
            int type;
            void *dat;
        } slots[DATA_SLOT_COUNT] = {
            {DAT_BITMAP, splash}, {DAT_DATA, record},     {DAT_DATA, record},   {DAT_BITMAP, sheet},
            {DAT_DATA, record},   {DAT_MIDI, nullptr},    {DAT_PALETTE, palette}, {DAT_DATA, record},
            {DAT_BITMAP, character}, {DAT_SAMPLE, nullptr}, {DAT_DATA, record}, {DAT_FONT, font},
            {DAT_SAMPLE, nullptr}, {DAT_BITMAP, title},   {DAT_MIDI, nullptr},  {DAT_FONT, font},
        };
        for (const auto &slot : slots)
            entries.push_back(DATAFILE{slot.dat, slot.type, sizeof record, nullptr});
        entries.push_back(DATAFILE{nullptr, DAT_END, 0, nullptr});
    }
    ~FakeDatafile()
    {
        destroy_bitmap(splash);
        destroy_bitmap(sheet);
        destroy_bitmap(title);
        destroy_bitmap(character);
    }
    // Answers findBadSlot's slot and puts its description in `problem`.
    int check(std::string &problem) const
    {
        // Prefilled so that a check that writes no description shows up as "untouched" instead of
        // as stray bytes.
        char text[SLOT_PROBLEM_SIZE] = "untouched";
        const int slot = findBadSlot(entries.data(), text, sizeof text);
        problem = text;
        return slot;
    }
};

// -1 is the answer for a file in which no slot is at fault.
TEST(FindBadSlot, AcceptsTheExpectedTypesWhateverSlots129Hold)
{
    FakeDatafile data;
    std::string problem;
    EXPECT_EQ(data.check(problem), -1);
}

// Allegro clips what runs past a picture's right or bottom edge: a level sheet on which
// the backdrop's origin (0, 202) lies and a title picture of any size are fit.
TEST(FindBadSlot, AcceptsPicturesThatAllegroClips)
{
    FakeDatafile data;
    // Rows count from 0, so a sheet 203 high has row 202 as its last: the smallest that still
    // holds the backdrop's origin.
    BITMAP *smallSheet = create_bitmap_ex(15, 1, 203);
    BITMAP *smallTitle = create_bitmap_ex(15, 1, 1);
    data.entries[SLOT_LEVEL_SHEET].dat = smallSheet;
    data.entries[SLOT_TITLE].dat = smallTitle;
    std::string problem;
    EXPECT_EQ(data.check(problem), -1) << problem;
    // The entries get the fixture's pictures back before the small ones go, so none is left
    // pointing at a destroyed bitmap.
    data.entries[SLOT_LEVEL_SHEET].dat = data.sheet;
    data.entries[SLOT_TITLE].dat = data.title;
    destroy_bitmap(smallSheet);
    destroy_bitmap(smallTitle);
}

// Each case spoils a single slot of a fitting datafile. The sizes miss by one pixel in one
// direction, which pins down the exact limits, and a wrong type is reported without a picture
// behind it.
TEST(FindBadSlot, NamesTheFirstSlotOfTheWrongTypeOrSize)
{
    FakeDatafile data;
    BITMAP *narrowSplash = create_bitmap_ex(15, SCREEN_WIDTH_PX - 1, SCREEN_HEIGHT_PX);
    BITMAP *shortSplash = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX - 1);
    // The backdrop's origin would lie below the sheet.
    BITMAP *shortSheet = create_bitmap_ex(15, SCREEN_WIDTH_PX, BACKGROUND_TOP_PX);
    // `problem` is the whole expected text. In a type that is no readable name, unprintable bytes
    // appear as hex escapes, while printable ones stay as they are.
    struct Case {
        int slot;
        int type;
        void *dat;
        const char *problem;
    } cases[] = {
        {SLOT_SPLASH, DAT_RLE_SPRITE, nullptr, "slot 0 holds RLE, not BMP"},
        {SLOT_SPLASH, DAT_ID(0x1B, '[', '2', 0xFF), nullptr, "slot 0 holds \\x1B[2\\xFF, not BMP"},
        {SLOT_SPLASH, DAT_BITMAP, narrowSplash, "slot 0 holds a 319x240 BMP, smaller than 320x240"},
        {SLOT_SPLASH, DAT_BITMAP, shortSplash, "slot 0 holds a 320x239 BMP, smaller than 320x240"},
        {SLOT_LEVEL_SHEET, DAT_BITMAP, shortSheet, "slot 3 holds a 320x202 BMP, smaller than 1x203"},
        {SLOT_LEVEL, DAT_MIDI, nullptr, "slot 4 holds MIDI, not DATA"},
        {SLOT_LEVEL_PALETTE, DAT_DATA, nullptr, "slot 6 holds DATA, not PAL"},
        {SLOT_JINGLE, DAT_MIDI, nullptr, "slot 12 holds MIDI, not SAMP"},
        {SLOT_PROMPT_FONT, DAT_BITMAP, data.splash, "slot 15 holds BMP, not FONT"},
    };
    for (const Case &c : cases) {
        // Without putting the entry back, a later case would still report the earlier slot: a
        // spoiled slot 0 would hide the one in slot 3.
        const DATAFILE kept = data.entries[c.slot];
        data.entries[c.slot].type = c.type;
        data.entries[c.slot].dat = c.dat;
        std::string problem;
        EXPECT_EQ(data.check(problem), c.slot);
        EXPECT_EQ(problem, c.problem);
        data.entries[c.slot] = kept;
    }
    destroy_bitmap(narrowSplash);
    destroy_bitmap(shortSplash);
    destroy_bitmap(shortSheet);
}

TEST(FindBadSlot, NamesTheFirstMissingSlotOfAShortFile)
{
    FakeDatafile data;
    // An end mark at index 13 leaves slots 0 to 12, hence 13 objects. The entries behind it are
    // still in the vector but no longer count, and of the missing slots the lowest is named.
    data.entries[SLOT_TITLE] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    std::string problem;
    EXPECT_EQ(data.check(problem), SLOT_TITLE);
    EXPECT_EQ(problem, "slot 13 is missing (the file holds 13 objects)");
}

// Makes a datafile with Allegro's `dat` tool from the given bitmaps, one object each.
void makeDatafile(const std::string &folder, const std::vector<std::pair<int, int>> &bitmapSizes)
{
    useAllegroWithoutScreen();
    // The old krv.dat is removed first because a test may call this twice for one folder, and the
    // second file must not keep objects of the first.
    std::string command = "cd '" + folder + "' && rm -f krv.dat && dat -n0 krv.dat -a -t BMP";
    // The pictures are named on the command line in the order of `bitmapSizes`; the tests count on
    // picture i becoming slot i.
    for (size_t i = 0; i < bitmapSizes.size(); ++i) {
        BITMAP *picture = create_bitmap_ex(15, bitmapSizes[i].first, bitmapSizes[i].second);
        clear_to_color(picture, makecol15(255, 0, 255));
        const std::string name = "pic" + std::to_string(i) + ".bmp";
        ASSERT_EQ(save_bitmap((folder + "/" + name).c_str(), picture, nullptr), 0);
        destroy_bitmap(picture);
        command += " " + name;
    }
    ASSERT_EQ(system((command + " > /dev/null").c_str()), 0);
}

TEST(LoadGameData, EndsWith21NamingTheFileWhenItIsNotADatafile)
{
    useAllegroWithoutScreen();
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    FILE *garbage = fopen(path.c_str(), "wb");
    fputs("not a datafile at all", garbage);
    // Closing flushes the text to disk, which must happen before the child process reads the file.
    fclose(garbage);
    EXPECT_EXIT(loadGameData(path.c_str()), testing::ExitedWithCode(EXIT_NO_GAME_DATA),
                exactly("Cannot read " + path + ": it is not a readable Allegro datafile\n"));
    // A directory in place of a file has to end in the same way as garbage.
    EXPECT_EXIT(loadGameData(folder.path.c_str()), testing::ExitedWithCode(EXIT_NO_GAME_DATA),
                exactly("Cannot read " + folder.path + ": it is not a readable Allegro datafile\n"));
}

// Slots 0 to 4 hold empty DATA objects, so slot 0 has the wrong type as well. The expected message
// names the damaged tune in slot 5, which shows that damage is looked for before the types are
// compared.
TEST(LoadGameData, EndsWith21NamingTheSlotOfADamagedDatafileBeforeLoadingIt)
{
    useAllegroWithoutScreen();
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    // The level tune's slot, which the game plays.
    std::vector<Bytes> objects(SLOT_LEVEL_MUSIC, object("DATA", Bytes{}));
    // Comes after SLOT_LEVEL_MUSIC filler objects and so lands in exactly that slot. The 0 is the
    // beat division that the message complains about.
    objects.push_back(object("MIDI", midiPayload(0, shortTuneEvents())));
    writeBytes(datafile(objects), path);
    EXPECT_EXIT(loadGameData(path.c_str()), testing::ExitedWithCode(EXIT_NO_GAME_DATA),
                exactly("Cannot load " + path + ": slot 5 (MIDI): a tune of 0 beat divisions\n"));
}

TEST(LoadGameData, EndsWith22NamingTheSlotOfARealDatafileThatDoesNotFit)
{
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    // One picture leaves all later slots missing too, but the undersized slot 0 comes first and is
    // the one named.
    makeDatafile(folder.path, {{100, 50}});
    EXPECT_EXIT(loadGameData(path.c_str()), testing::ExitedWithCode(EXIT_BAD_GAME_DATA),
                exactly(path + " is not the game's data: slot 0 holds a 100x50 BMP, smaller than 320x240\n"));
    // Slots 0 and 3 now fit. Slots 1 and 2 hold bitmaps where the in-memory file has DATA, yet
    // they pass, so the first fault is slot 4.
    makeDatafile(folder.path, {{320, 240}, {1, 1}, {1, 1}, {320, 442}, {1, 1}});
    EXPECT_EXIT(loadGameData(path.c_str()), testing::ExitedWithCode(EXIT_BAD_GAME_DATA),
                exactly(path + " is not the game's data: slot 4 holds BMP, not DATA\n"));
}

} // namespace
