/*
 * Builds Allegro datafiles byte by byte, in the newer and the older format, plain or packed, and
 * compares the verdict of checkDatafile with what the tests expect. Small builders make payloads,
 * others wrap them into objects and the objects into a file, so that a case can spoil one field
 * and leave the rest well formed. `check` writes such a file to a temporary folder, runs the
 * check, and hands the file to load_datafile only once it is accepted. Where an object stands
 * matters as much as what it holds, because some rules apply only to slots the game uses;
 * fromSlot, fromSlotOld and inSlot put it there.
 */
#include "guard/datafile_check.h"

#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/datafile_bytes.h"
#include "support/datafile_check_at.h"
#include "support/temp_folder.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// For a refused file `loads` stays false and `types` stays empty because the loader was not run,
// so they tell something only when `accepted` is true.
struct Checked {
    bool accepted;
    std::string problem;  // the message without "Cannot load <path>: "
    bool loads;           // whether load_datafile then returned a datafile
    std::vector<int> types;  // of the objects it loaded
};

// Puts one file through the check and, if it passes, through the real loader. The loader must stay
// behind the check: the refused files include ones it would misuse.
Checked check(const Bytes &bytes)
{
    useAllegroWithoutScreen();
    set_color_conversion(COLORCONV_TOTAL);
    // Lives until the function returns, since the check and then the loader each open the file by
    // its path.
    TempFolder folder;
    const std::string path = folder.path + "/krv.dat";
    writeBytes(bytes, path);
    char problem[DATAFILE_PROBLEM_SIZE] = "";
    // Initialisers in braces are evaluated from left to right, so checkDatafile has filled
    // `problem` before the second member copies it. Filling the members in another order could
    // copy the text while it is still empty.
    Checked result{checkDatafile(path.c_str(), problem, sizeof problem) == TRUE, problem, false, {}};
    // The temporary path is cut off so that the tables can hold fixed messages. A message that
    // starts in another way is kept whole and then shows up in the comparison.
    const std::string prefix = "Cannot load " + path + ": ";
    if (result.problem.compare(0, prefix.size(), prefix) == 0)
        result.problem.erase(0, prefix.size());
    if (result.accepted) {
        DATAFILE *data = load_datafile(path.c_str());
        result.loads = data != nullptr;
        // The loaded array has no count: an entry of type DAT_END closes it. When loading failed
        // the pointer is null and the loop does not run.
        for (const DATAFILE *one = data; one != nullptr && one->type != DAT_END; ++one)
            result.types.push_back(one->type);
        // The types were copied out above, so nothing in the result points into the datafile after
        // this.
        unload_datafile(data);
    }
    return result;
}

// The two lengths in an object's header: the bytes in the file, then the bytes after unpacking.
// Plain objects give the same number twice, and a negative second number marks a packed chunk:
// sizes(6, -5) stands before 6 bytes that unpack to 5.
Bytes sizes(int32_t packed, int32_t unpacked)
{
    return bigLong(packed) + bigLong(unpacked);
}

// A colour font of one range of 8-bit glyphs, or of the given depth.
Bytes colourFontPayload(int depth, int first, int last)
{
    // The first word, 0, announces a list of character ranges and the second says there is one.
    // The depth is a single byte, and 0 there stands for 8-bit glyphs, so the glyphs below are
    // made at depth 8 while the byte stays 0.
    Bytes payload = bigWord(0) + bigWord(1) + Bytes{static_cast<unsigned char>(depth)} + bigLong(first) + bigLong(last);
    // Both ends belong to the range: 32 to 40 gives 9 glyphs. Slicing off the first 2 bytes
    // removes the depth word a bitmap starts with, as a glyph holds only its size and pixels.
    for (int c = first; c <= last; ++c)
        payload = payload + sliced(bitmapPayload(depth == 0 ? 8 : depth, 3, 4), 2, 0);
    return payload;
}

// A font of the format before Allegro 3.9 with `glyphs` 8-bit glyphs.
Bytes proportionalFontPayload(int glyphs)
{
    // The first word tells the font formats apart: 0xFFFF for this one, 8 for the fixed font and 0
    // for a font with ranges. No glyph count is stored, so a reader has to expect a full set, 224
    // glyphs here and 95 in the older format; the short fonts in the tables depend on that.
    Bytes payload = bigWord(0xFFFF);
    for (int glyph = 0; glyph < glyphs; ++glyph)
        payload = payload + sliced(bitmapPayload(8, 4, 6), 2, 0);
    return payload;
}

// `size` is the length the sprite claims for its run data, and it is not checked against the data
// that follows, so a case can declare too little, too much or a negative length. The depth is
// written as a 16-bit word, which lets the RGBA depths be negative.
Bytes rleHeader(int depth, int widthPx, int heightPx, int64_t size)
{
    return bigWord(depth) + bigWord(widthPx) + bigWord(heightPx) + bigLong(size);
}

// A 4x2 15-bit RLE sprite: a skip of 1 and a run of 3 pixels on each line.
Bytes rle15Payload(int64_t declaredSize)
{
    // Six words: 0xFFFF is -1, a skip of one pixel, 3 is the run length, three pixels follow, and
    // 0xF81F ends the line. That makes 12 bytes a line and 24 for the sprite, so a declared 24 is
    // right and 8 is too small.
    const Bytes line = littleWord(0xFFFF) + littleWord(3) + littleWord(0x1234) + littleWord(0x1234) +
                       littleWord(0x1234) + littleWord(0xF81F);
    return rleHeader(15, 4, 2, declaredSize) + line + line;
}

// A datafile of the format of Allegro 2 and earlier, of these objects.
Bytes oldDatafile(const std::vector<Bytes> &objects)
{
    // The count is taken from the list and is 16 bits wide, so it cannot disagree with the objects
    // here. The refusal of a file that promises more than it holds writes its header by hand.
    Bytes file = Bytes{'s', 'l', 'h', '.', 'a', 'l', 'l', '.'} + bigWord(static_cast<int>(objects.size()));
    for (const Bytes &one : objects)
        file = file + one;
    return file;
}

// An object of the older format: its 16-bit type id, then its bytes.
Bytes oldObject(int type, const Bytes &bytes)
{
    return bigWord(type) + bytes;
}

// An 8-bit picture of the older format: no depth, only the size and the pixels.
Bytes oldPicture(int widthPx, int heightPx)
{
    // The newer format puts a 2-byte depth before the size; cutting it off leaves the older
    // layout.
    return sliced(bitmapPayload(8, widthPx, heightPx), 2, 0);
}

// A 16-colour picture: a plane of four words for every 16 pixels.
Bytes oldPlanarPicture(int widthPx, int heightPx)
{
    // The division comes first and drops the remainder: a 5x7 picture has 35 pixels, 35 / 16 = 2
    // groups, and so 16 bytes, with nothing stored for the last 3 pixels. Multiplying first, or
    // rounding up, would give a length that no longer fits the format.
    return bigWord(widthPx) + bigWord(heightPx) + repeated(static_cast<size_t>(widthPx * heightPx / 16 * 8), 0xA5);
}

// A proportional font of the older format: `glyphs` 8-bit bitmaps and no header.
Bytes oldProportionalFont(int glyphs)
{
    // Only the 0xFFFF word in front differs between the two formats, so dropping 2 bytes is
    // enough.
    return sliced(proportionalFontPayload(glyphs), 2, 0);
}

// The bytes as Allegro's LZSS stream of literals only: a flag byte before every eight.
Bytes lzssLiterals(const Bytes &bytes)
{
    Bytes packed;
    for (size_t at = 0; at < bytes.size(); at += 8) {
        // Each bit of a flag byte speaks for one following item, and a set bit means a literal
        // byte. With 0xFF all eight are literals, so nothing is ever copied from earlier output.
        packed.push_back(0xFF);
        // The last group may be shorter than eight: 9 bytes become 0xFF, 8 bytes, 0xFF, 1 byte, 11
        // in all. The unused flag bits do no harm because the reader knows the unpacked length.
        packed.insert(packed.end(), bytes.begin() + static_cast<long>(at),
                      bytes.begin() + static_cast<long>(std::min(at + 8, bytes.size())));
    }
    return packed;
}

// An object whose chunk is packed.
Bytes packedObject(const char type[5], const Bytes &payload)
{
    // The header gives the packed length and then the payload's length negated, which is what
    // marks the chunk as packed. A payload of 10 bytes packs into 12, so the header holds 12 and
    // -10. Only the first four characters of `type` are written, not its closing zero.
    const Bytes packed = lzssLiterals(payload);
    return Bytes(type, type + 4) + bigLong(static_cast<int64_t>(packed.size())) +
           bigLong(-static_cast<int64_t>(payload.size())) + packed;
}

// A plain datafile packed whole ("slh!").
Bytes packedAsLiterals(const Bytes &file)
{
    // The plain file's first four bytes are its own marker for an unpacked file. They are replaced
    // by "slh!", and everything after them, the datafile's second marker and its count included,
    // goes into the stream. This works for files of either format.
    return Bytes{'s', 'l', 'h', '!'} + lzssLiterals(sliced(file, 4, 0));
}

// A DATA object inside `levels` nested datafile objects.
Bytes nestedObject(int levels)
{
    // Built from the inside out: each turn puts the file made so far into a FILE object of a new
    // one. With 0 levels the bare DATA object comes back.
    Bytes inner = object("DATA", Bytes{1, 2, 3});
    for (int i = 0; i < levels; ++i)
        inner = object("FILE", nestedFile({inner}));
    return inner;
}

// A datafile holding `objects` from slot `slot` on, the slots before it holding empty DATA.
Bytes fromSlot(int slot, const std::vector<Bytes> &objects)
{
    // The fillers are whole objects, so each takes up one index: with slot 5 they fill 0 to 4 and
    // the first of `objects` becomes number 5. Messages of the check and the game's use of the
    // file both go by that index.
    std::vector<Bytes> all(static_cast<size_t>(slot), object("DATA", Bytes{}));
    all.insert(all.end(), objects.begin(), objects.end());
    return datafile(all);
}

// The same in the older format.
Bytes fromSlotOld(int slot, const std::vector<Bytes> &objects)
{
    // A DATA block of the older format starts with a 32-bit length of its own, so an empty one is
    // just a zero length.
    std::vector<Bytes> all(static_cast<size_t>(slot), oldObject(V1_DAT_DATA, bigLong(0)));
    all.insert(all.end(), objects.begin(), objects.end());
    return oldDatafile(all);
}

Bytes inSlot(int slot, const Bytes &one)
{
    return fromSlot(slot, {one});
}

// A tune of `events` in its first track, and no other track.
Bytes tune(const Bytes &events)
{
    // 96 is the number of beat divisions, a valid value, so a case built here fails or passes by
    // its events. The cases about 0 divisions call midiPayload directly.
    return object("MIDI", midiPayload(96, events));
}

// The delta time that has to stand before an event is not part of this, so a caller's bytes end
// with one: Bytes{0x00} + END_OF_TRACK is an end at once, with no time passed.
const Bytes END_OF_TRACK = {0xFF, 0x2F, 0x00};

// An 8-bit RLE sprite of `lines` lines, each `widthPx` transparent pixels in skips of
// at most 128, as get_rle_sprite writes them.
Bytes transparentRle8(int widthPx, int lines)
{
    // A skip is stored as a negative signed byte, which reaches down to -128 and so limits one
    // skip to 128 pixels. A line of 20000 takes 156 skips of 128 and one of 32, then the 0 that
    // ends it: 158 bytes, or 1264 for 8 lines.
    Bytes line;
    for (int left = widthPx; left > 0; left -= 128)
        line.push_back(static_cast<unsigned char>(-(left < 128 ? left : 128)));
    line.push_back(0);
    Bytes runs;
    for (int y = 0; y < lines; ++y)
        runs.insert(runs.end(), line.begin(), line.end());
    return object("RLE ", rleHeader(8, widthPx, lines, static_cast<int64_t>(runs.size())) + runs);
}

// A font of `ranges` empty ranges.
Bytes emptyRangesFont(int ranges)
{
    Bytes payload = bigWord(0) + bigWord(ranges);
    // A mono range from 32 to 31: the last character lies just before the first, so no glyph
    // follows and the range is only its 9 bytes. 2,000 of them make a payload of 18,004 bytes,
    // which lets a small file ask for very many ranges.
    const Bytes empty = Bytes{1} + bigLong(32) + bigLong(31);
    for (int range = 0; range < ranges; ++range)
        payload.insert(payload.end(), empty.begin(), empty.end());
    return object("FONT", payload);
}

// A record of the game's: its header, then `units` units of `unitBytes`, each `unit`.
Bytes record(const char *tag, size_t units, const Bytes &unit)
{
    // The header is 17 bytes, 7 fixed ones and 10 of the tag, which is why the older-format level
    // in the refusals spells out 17 + 10000000 as its length. Ten characters are read from `tag`
    // whatever its length, so shorter names must be padded with spaces.
    Bytes payload = Bytes{'K', 'R', 'V', '-', 0, 0, 0} + Bytes(tag, tag + 10);
    for (size_t i = 0; i < units; ++i)
        payload.insert(payload.end(), unit.begin(), unit.end());
    return object("DATA", payload);
}

// A frame or sprite unit cutting a 1-pixel-wide, full-height column at (0, 0).
Bytes columnUnit(size_t unitBytes)
{
    // The five words take 10 bytes and zeros fill the rest, so `unitBytes` must be at least 10:
    // below that the unsigned subtraction would wrap to a huge count. An Allegro bitmap keeps a
    // pointer for each row, so a column of 65535 rows costs far more memory in pointers than in
    // pixels, and a few hundred of them add up from a small file.
    return bigWord(1) + bigWord(0) + bigWord(0) + bigWord(1) + bigWord(65535) + repeated(unitBytes - 10, 0);
}

// Guards against a check that is too strict and against one that lets through what the loader then
// rejects: every case has to pass both. Many rows sit right at a limit and have a partner in the
// refusals, so a changed limit should be followed in both tables.
TEST(CheckDatafile, AcceptsEveryObjectTypeTheLoaderKnowsAndTheLoaderThenLoadsIt)
{
    // Note 0 on and off, a bend down, a note bent, the bend back.
    const Bytes lowNoteThenBend = Bytes{0x00, 0x90, 0x00, 0x40, 0x10, 0x80, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x30, 0x00,
                                        0x90, 0x3C, 0x40, 0x10, 0x80, 0x3C, 0x00, 0x00, 0xE0, 0x00, 0x40, 0x00} +
                                  END_OF_TRACK;
    const Bytes rle8Line = Bytes{0xFF, 0x03, 7, 7, 7, 0x00};  // skip 1, run of 3, end
    // A skip of 1, a run of 3 and the end marker, 4 bytes each, around three pixels stored in 3
    // bytes each: 21 bytes in the file. The size declared in the sprite's header counts 4 bytes
    // for a pixel too, so a line is 24 there and the two lines are 48.
    const Bytes rle32Line = littleLong(-1) + littleLong(3) + repeated(9, 0x40) + littleLong(0xFF00FF);
    // Several rows hold a payload that is refused elsewhere and passes here only because of its
    // slot: a sample of length 0 is fine in slot 2 but not in 12, a palette above 63 in slot 9 but
    // not in 6, and a tune of 0 divisions in slot 1 but not in 5. Moving such a row to another
    // slot changes what it tests. The long rest, FF FF FF 7F, is the largest number four MIDI
    // bytes can hold, 268,435,455; a fifth byte is refused below.
    const struct {
        const char *what;
        Bytes file;
    } cases[] = {
        {"bitmaps of every depth",
         datafile({object("BMP ", bitmapPayload(8, 3, 2)), object("BMP ", bitmapPayload(15, 3, 2)),
                   object("BMP ", bitmapPayload(16, 3, 2)), object("BMP ", bitmapPayload(24, 3, 2)),
                   object("BMP ", bitmapPayload(32, 3, 2)), object("BMP ", bitmapPayload(-32, 3, 2))})},
        {"empty bitmaps", datafile({object("BMP ", bitmapPayload(15, 0, 5)), object("BMP ", bitmapPayload(8, 4, 0))})},
        // Loaded as 15 bits: the game's own depth is taken before a conversion is looked for.
        {"a bitmap, an RLE and a compiled sprite stored as RGBA 15",
         datafile({object("BMP ", bitmapPayload(-15, 3, 2)), object("CMP ", bitmapPayload(-15, 2, 2)),
                   object("RLE ", Bytes{0xFF, 0xF1} + sliced(rle15Payload(24), 2, 0))})},
        {"empty RLE sprites of every depth, lines of no pixels or no lines",
         datafile({object("RLE ", rleHeader(8, 0, 3, 0)), object("RLE ", rleHeader(8, 5, 0, 2) + Bytes{0x01, 0x07}),
                   object("RLE ", rleHeader(15, 0, 2, 4) + littleWord(0xF81F) + littleWord(0xF81F)),
                   object("RLE ", rleHeader(16, 7, 0, 0)),
                   object("RLE ", rleHeader(32, 0, 1, 4) + littleLong(0xFF00FF))})},
        // The loader draws a sprite it converts clipped to its size, and leaves a 15-bit one be.
        {"RLE lines running past the width",
         datafile({object("RLE ", rleHeader(8, 2, 1, 6) + Bytes{0x03, 1, 2, 3, 0xFE, 0}),
                   object("RLE ", rleHeader(16, 1, 1, 8) + littleWord(2) + littleWord(1) + littleWord(2) +
                                      littleWord(0xF81F)),
                   object("RLE ", rleHeader(15, 1, 1, 10) + littleWord(0xFF00) + littleWord(2) + littleWord(1) +
                                      littleWord(2) + littleWord(0xF81F))})},
        {"compiled sprites", datafile({object("CMP ", bitmapPayload(15, 5, 5)), object("XCMP", bitmapPayload(8, 2, 2))})},
        {"RLE sprites",
         datafile({object("RLE ", rleHeader(8, 4, 2, 12) + rle8Line + rle8Line), object("RLE ", rle15Payload(24)),
                   object("RLE ", rleHeader(32, 4, 2, 48) + rle32Line + rle32Line)})},
        {"a 20000x8 RLE sprite in a spare slot", inSlot(9, transparentRle8(20000, 8))},
        {"mono, colour, fixed and proportional fonts",
         datafile({object("FONT", monoFontPayload(32, 126, 6, 9)), object("FONT", colourFontPayload(0, 32, 40)),
                   object("FONT", colourFontPayload(15, 65, 70)), object("FONT", bigWord(8) + repeated(224 * 8, 1)),
                   object("FONT", proportionalFontPayload(224))})},
        {"a font of no glyphs, as dat writes it, to write with and spare",
         fromSlot(11, {emptyRangesFont(1), object("DATA", Bytes{}), object("DATA", Bytes{}), object("DATA", Bytes{}),
                       emptyRangesFont(1)})},
        {"a font of 2,000 ranges", inSlot(1, emptyRangesFont(2000))},
        {"glyphs of no width where nothing writes", inSlot(1, object("FONT", monoFontPayload(32, 126, 0, 12)))},
        {"samples", datafile({object("SAMP", samplePayload(8, 100)), object("SAMP", samplePayload(16, 100)),
                              object("SAMP", samplePayload(-8, 50))})},
        {"a sample of length 0 in slot 2", inSlot(2, object("SAMP", samplePayload(8, 0)))},
        {"a 12-bit sample nothing plays", inSlot(2, object("SAMP", samplePayload(12, 10) + repeated(10, 0)))},
        {"a tune", datafile({tune(shortTuneEvents())})},
        {"a tune holding only its end, in slot 1", inSlot(1, tune(Bytes{0x00} + END_OF_TRACK))},
        {"a title tune holding only its end", inSlot(14, tune(Bytes{0x00} + END_OF_TRACK))},
        {"a title tune of one long rest", inSlot(14, tune(Bytes{0xFF, 0xFF, 0xFF, 0x7F} + END_OF_TRACK))},
        {"a channel that plays and releases note 0, then bends another note down, as the level and title tunes",
         fromSlot(5, std::vector<Bytes>(10, tune(lowNoteThenBend)))},
        {"the same with the bend at the tick the note ends", inSlot(14, tune(Bytes{0x00, 0x90, 0x01, 0x40, 0x10, 0x80,
                                                                                  0x01, 0x00, 0x00, 0xE0, 0x00, 0x30,
                                                                                  0x10} +
                                                                            END_OF_TRACK))},
        {"a tune of 0 divisions nothing plays", inSlot(1, object("MIDI", midiPayload(0, shortTuneEvents())))},
        {"a tune with a track of negative length",
         inSlot(5, object("MIDI", bigWord(96) + bigLong(-5) + bigLong(static_cast<int64_t>(shortTuneEvents().size())) +
                                      shortTuneEvents() + repeated(30 * 4, 0)))},
        {"a palette above 63 in slot 9", inSlot(9, object("PAL ", palettePayload(64)))},
        {"a short palette nothing sets", inSlot(9, object("PAL ", repeated(100, 0)))},
        {"a palette, raw data and properties",
         datafile({property("NAME", "PAL"), object("PAL ", palettePayload(63)), property("NAME", "X"),
                   property("ORIG", "x.txt"), object("DATA", Bytes{1, 2, 3}), object("info", Bytes{})})},
        {"a font where the level tune goes: the tune's limits are not a font's", inSlot(5, emptyRangesFont(1))},
        {"packed chunks", datafile({Bytes{'D', 'A', 'T', 'A'} + sizes(6, -5) + Bytes{0xFF, 1, 2, 3, 4, 5},
                                    Bytes{'D', 'A', 'T', 'A'} + sizes(3, -3) + Bytes{0x00, 0x00, 0x00}})},
        {"datafiles nested 5 and 100 deep", datafile({nestedObject(5), nestedObject(100)})},
        {"a sheet of 65535 rows cut into a few frames", fromSlot(8, {object("BMP ", bitmapPayload(8, 1, 65535)),
                                                                    object("DATA", Bytes{}),
                                                                    record("OBJANIMS  ", 20, columnUnit(14))})},
        {"objects past the sixteenth, of any kind",
         fromSlot(16, {object("MIDI", midiPayload(0, Bytes{})), object("PAL ", repeated(3, 99)),
                       object("SAMP", samplePayload(8, 0))})},
        {"no objects", datafile({})},
        // The format of Allegro 2 and earlier, every type it knows and an unknown one.
        {"an old-format datafile of every kind of object",
         oldDatafile({oldObject(V1_DAT_FONT, repeated(95 * 8, 0x3C)), oldObject(V1_DAT_FONT_8x8, repeated(95 * 8, 1)),
                      oldObject(V1_DAT_FONT_PROP, oldProportionalFont(95)), oldObject(V1_DAT_BITMAP, oldPicture(5, 3)),
                      oldObject(V1_DAT_BITMAP_256, oldPicture(0, 7)), oldObject(V1_DAT_BITMAP_16, oldPlanarPicture(16, 3)),
                      oldObject(V1_DAT_SPRITE_256, bigWord(0) + oldPicture(2, 2)),
                      oldObject(V1_DAT_SPRITE_16, bigWord(0) + oldPlanarPicture(5, 7)),
                      oldObject(V1_DAT_PALETTE, repeated(256 * 3, 0xFF)), oldObject(V1_DAT_PALETTE_256, repeated(768, 4)),
                      oldObject(V1_DAT_PALETTE_16, repeated(16 * 3, 200)), oldObject(V1_DAT_SAMPLE, samplePayload(8, 10)),
                      oldObject(V1_DAT_MIDI, midiPayload(96, shortTuneEvents())),
                      oldObject(V1_DAT_RLE_SPRITE, sliced(rleHeader(8, 4, 2, 12), 2, 0) + rle8Line + rle8Line),
                      oldObject(V1_DAT_FLI, bigLong(3) + Bytes{1, 2, 3}),
                      oldObject(V1_DAT_C_SPRITE, oldPicture(3, 3)), oldObject(V1_DAT_XC_SPRITE, oldPicture(4, 1)),
                      oldObject(V1_DAT_DATA, bigLong(2) + Bytes{9, 9}), oldObject(0x4142, bigLong(0))})},
        {"an old-format datafile of no objects", oldDatafile({})},
        // Unpacked, the loader's end test comes true at the last byte: it stops there and
        // adds empty glyphs.
        {"proportional fonts that end early, in both formats",
         datafile({object("FONT", proportionalFontPayload(3)), object("FONT", proportionalFontPayload(0))})},
        {"an old-format proportional font ending the file early",
         oldDatafile({oldObject(V1_DAT_DATA, bigLong(1) + Bytes{5}), oldObject(V1_DAT_FONT_PROP, oldProportionalFont(3))})},
        {"an old-format file packed", packedAsLiterals(fromSlotOld(2, {oldObject(V1_DAT_BITMAP_16, oldPlanarPicture(8, 8))}))},
        {"an old-format tune and sample where the game plays them, a font it writes with",
         fromSlotOld(11, {oldObject(V1_DAT_FONT_PROP, oldProportionalFont(95)),
                          oldObject(V1_DAT_SAMPLE, samplePayload(16, 10)), oldObject(V1_DAT_DATA, bigLong(0)),
                          oldObject(V1_DAT_MIDI, midiPayload(96, shortTuneEvents())),
                          oldObject(V1_DAT_FONT, repeated(95 * 8, 0x18))})},
    };
    for (const auto &c : cases) {
        const Checked result = check(c.file);
        // EXPECT and not ASSERT, so one bad case does not hide those after it. A refused file
        // fails the next line as well, since it was never loaded; the reason is printed here.
        EXPECT_TRUE(result.accepted) << c.what << ": " << result.problem;
        EXPECT_TRUE(result.loads) << c.what;
    }
}

// The MIDI rows turn on the bend value, whose low 7 bits come first. 00 40 is 64 * 128 = 8192, the
// centre, and 00 30 is 6144, a bend down. A low note and a downward bend are refused only if they
// meet on one channel: in the two-track row, note 0 sounds from tick 0 to 32 in one track while
// the other bends at tick 16, so a check that looked at tracks one by one would miss it.
TEST(CheckDatafile, RefusesWhatTheLoaderOrTheGamesUseOfTheSlotWouldMisuse)
{
    // A sound object to stand after a spoiled property or to fall short of a promised count, so
    // that the refusal can come only from what the row is about.
    const Bytes tinyData = object("DATA", Bytes{1});
    Bytes manyProperties;
    // Adding to a list by walking it from its start costs about n * n / 2 steps for n entries.
    // 12,000 properties come to some 72 million, just above the 67,108,864 in the message. The
    // font rows work the same way: 2,000 ranges need about 2 million and pass, while 8,500 need
    // about 36 million, so two such fonts pass the limit only when their steps are added up.
    for (int i = 0; i < 12000; ++i) {
        const Bytes one = property("NAME", "");
        manyProperties.insert(manyProperties.end(), one.begin(), one.end());
    }
    const struct {
        const char *what;
        // In the row with a run of 31775 pixels the number is the point: it is 0x7C1F, and the run
        // length is stored in the same 16-bit words as the line end. The declared size is one word
        // for the run length, 31775 pixels and one word for the end, 31777 words of 2 bytes, so
        // the size itself is right and only the run length is refused.
        Bytes file;
        // The whole message is compared, slot and type included, so a row also pins down which
        // rule refused the file. A change to the wording, or to the order in which the rules are
        // tried, has to be followed here.
        const char *problem;
    } cases[] = {
        // The header and the sizes of objects and properties.
        {"count -1", datafileWithCount(-1, {}), "its header: an object count of -1"},
        {"count above the objects", datafileWithCount(3, {tinyData}),
         "slot 1: the file ends before it (the header promises 3 objects)"},
        {"no datafile magic", Bytes{'s', 'l', 'h', '.', 'A', 'B', 'C', 'D'}, "its header: not an Allegro datafile"},
        {"property size -1",
         datafile({Bytes{'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'} + bigLong(-1), tinyData}),
         "slot 0: a property of -1 bytes"},
        {"property of the end type", datafile({Bytes{'p', 'r', 'o', 'p'} + bigLong(-1) + bigLong(0), tinyData}),
         "slot 0: a property of the type that marks the end of the list"},
        {"property past the end", datafileWithCount(1, {Bytes{'p', 'r', 'o', 'p', 'N', 'A', 'M', 'E'} + bigLong(50)}),
         "slot 0: the file ends inside a property of 50 bytes"},
        {"too many properties to one object", datafileWithCount(1, {manyProperties + tinyData}),
         "slot 0: loading its properties would walk Allegro's lists more than 67108864 times"},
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
        // Bitmaps and sprites.
        {"bitmap depth", datafile({object("BMP ", bigWord(12) + bigWord(1) + bigWord(1) + Bytes{0, 0})}),
         "slot 0 (BMP): a bitmap of colour depth 12, which this loader cannot make"},
        {"huge bitmap", datafile({object("CMP ", bigWord(15) + bigWord(65535) + bigWord(65535) + repeated(64, 0))}),
         "slot 0 (CMP): it ends inside the pixels of a 65535x65535 bitmap"},
        {"RGBA 16 bitmap", datafile({object("BMP ", bitmapPayload(-16, 2, 2))}),
         "slot 0 (BMP): a bitmap of colour depth -16, which this loader cannot make"},
        {"16-colour bitmap in the newer format", datafile({object("BMP ", bigWord(4) + oldPlanarPicture(16, 1))}),
         "slot 0 (BMP): a bitmap of colour depth 4, which this loader cannot make"},
        {"RGBA 24 RLE sprite", datafile({object("RLE ", rleHeader(-24, 0, 0, 0))}),
         "slot 0 (RLE): an RLE sprite of colour depth -24, which this loader cannot make"},
        {"negative RLE size", datafile({object("RLE ", rleHeader(8, 0, 0, -4))}), "slot 0 (RLE): an RLE sprite of -4 bytes"},
        {"RLE with no line end", datafile({object("RLE ", rleHeader(16, 4, 1, 100) + littleWord(1) + littleWord(5))}),
         "slot 0 (RLE): its RLE data ends inside a line"},
        {"RLE bigger than declared", datafile({object("RLE ", rle15Payload(8))}),
         "slot 0 (RLE): its RLE lines take 24 bytes, more than the 8 bytes it declares"},
        {"15-bit RLE run as long as its line end",
         datafile({object("RLE ", rleHeader(15, 31775, 1, 2 * 31777) + littleWord(0x7C1F) + repeated(2 * 31775, 1) +
                                      littleWord(0xF81F))}),
         "slot 0 (RLE): a 15-bit RLE run of 31775 pixels, which drawing takes for a line end"},
        // The format of Allegro 2 and earlier: its reader closes the file twice when it fails.
        {"old format without its count", Bytes{'s', 'l', 'h', '.', 'a', 'l', 'l', '.', 0},
         "its header: the file ends before the object count"},
        {"old format of more objects than it holds",
         Bytes{'s', 'l', 'h', '.', 'a', 'l', 'l', '.'} + bigWord(2) + oldObject(V1_DAT_DATA, bigLong(0)),
         "slot 1: the file ends before it (the header promises 2 objects)"},
        {"old block past the end", oldDatafile({oldObject(V1_DAT_DATA, bigLong(9) + Bytes{1, 2})}),
         "slot 0 (DATA): the file ends inside its 9 bytes"},
        {"old block of negative size", oldDatafile({oldObject(V1_DAT_FLI, bigLong(-1))}),
         "slot 0 (FLIC): a block of -1 bytes"},
        {"old 16-colour picture where the game shows it", oldDatafile({oldObject(V1_DAT_BITMAP_16, oldPlanarPicture(320, 240))}),
         "slot 0 (BMP): a 16-colour picture, which the loader keeps at 8 bits, not 15"},
        {"old 16-colour sprite for a sheet", fromSlotOld(8, {oldObject(V1_DAT_SPRITE_16, bigWord(0) + oldPlanarPicture(16, 1))}),
         "slot 8 (BMP): a 16-colour picture, which the loader keeps at 8 bits, not 15"},
        {"old 16-colour picture cut short", fromSlotOld(1, {oldObject(V1_DAT_BITMAP_16, sliced(oldPlanarPicture(32, 2), 0, 1))}),
         "slot 1 (BMP): it ends inside the planes of a 32x2 16-colour bitmap"},
        {"old palette cut short", oldDatafile({oldObject(V1_DAT_PALETTE_16, repeated(47, 0))}),
         "slot 0 (PAL): the file ends inside a palette of 16 entries"},
        {"old fixed font cut short", oldDatafile({oldObject(V1_DAT_FONT, repeated(94 * 8, 0))}),
         "slot 0 (FONT): it ends inside a fixed font's glyphs"},
        {"old sample of no frames to play", fromSlotOld(12, {oldObject(V1_DAT_SAMPLE, samplePayload(8, 0))}),
         "slot 12 (SAMP): a sample of length 0"},
        {"old tune of no time to loop", fromSlotOld(5, {oldObject(V1_DAT_MIDI, midiPayload(96, Bytes{0x00} + END_OF_TRACK))}),
         "slot 5 (MIDI): a looped tune that takes no time"},
        {"old RLE sprite cut short", oldDatafile({oldObject(V1_DAT_RLE_SPRITE, sliced(rleHeader(8, 4, 1, 6), 2, 0) + Bytes{1, 2})}),
         "slot 0 (RLE): it ends inside the RLE sprite's 6 bytes"},
        {"old level of a million obstacles",
         fromSlotOld(4, {oldObject(V1_DAT_DATA, bigLong(17 + 10000000) + Bytes{'K', 'R', 'V', '-', 0, 0, 0} +
                                                    Bytes{'L', 'E', 'V', 'E', 'L', ' ', ' ', ' ', ' ', ' '} +
                                                    repeated(10000000, 0))}),
         "slot 4 (DATA): building its obstacles would take more than 192 MB of memory"},
        // Palettes and samples, where the game sets and plays them.
        {"palette above 63", inSlot(6, object("PAL ", palettePayload(64))),
         "slot 6 (PAL): palette entry 0 holds 64, above 63"},
        {"short palette", inSlot(6, object("PAL ", repeated(100, 0))), "slot 6 (PAL): a palette of 100 bytes, not 1024"},
        {"huge sample", datafile({object("SAMP", samplePayload(16, INT32_MAX))}),
         "slot 0 (SAMP): it ends inside the sample's 2147483647 frames"},
        {"negative sample length", datafile({object("SAMP", samplePayload(8, -1))}),
         "slot 0 (SAMP): a sample of length -1"},
        {"sample bits", inSlot(12, object("SAMP", samplePayload(12, 10) + repeated(10, 0))),
         "slot 12 (SAMP): a sample of 12 bits, neither 8 nor 16"},
        {"empty sample", inSlot(12, object("SAMP", samplePayload(8, 0))), "slot 12 (SAMP): a sample of length 0"},
        // Fonts.
        {"packed short proportional font", datafile({packedObject("FONT", proportionalFontPayload(3))}),
         "slot 0 (FONT): a packed proportional font of 3 glyphs, not 224"},
        {"old packed short proportional font",
         packedAsLiterals(oldDatafile({oldObject(V1_DAT_FONT_PROP, oldProportionalFont(3))})),
         "slot 0 (FONT): a packed proportional font of 3 glyphs, not 95"},
        {"font with no ranges", datafile({object("FONT", bigWord(0) + bigWord(0))}),
         "slot 0 (FONT): a font with no character ranges"},
        {"mono and colour ranges",
         datafile({object("FONT", bigWord(0) + bigWord(2) + sliced(monoFontPayload(65, 65, 8, 8), 4, 0) +
                                      sliced(colourFontPayload(8, 66, 66), 4, 0))}),
         "slot 0 (FONT): a font that mixes mono and colour character ranges"},
        {"backward range", datafile({object("FONT", bigWord(0) + bigWord(1) + Bytes{1} + bigLong(66) + bigLong(64))}),
         "slot 0 (FONT): a character range from 66 to 64"},
        {"range to the last int",
         datafile({object("FONT", bigWord(0) + bigWord(1) + Bytes{1} + bigLong(INT32_MAX) + bigLong(INT32_MAX))}),
         "slot 0 (FONT): a character range from 2147483647 to 2147483647"},
        {"cut glyph", datafile({object("FONT", sliced(monoFontPayload(65, 66, 8, 8), 0, 1))}),
         "slot 0 (FONT): it ends inside a 8x8 glyph"},
        {"glyph of no width to write with", inSlot(15, object("FONT", monoFontPayload(32, 126, 0, 12))),
         "slot 15 (FONT): a 0x12 glyph, outside 1x1 to 32767x32767"},
        {"font too big to load", datafile({object("FONT", monoFontPayload(0, 0x10FFFF, 1, 1))}),
         "slot 0 (FONT): loading it would take more than 192 MB of memory"},
        {"a font of 65,535 ranges", inSlot(1, object("FONT", bigWord(0) + bigWord(65535))),
         "slot 1 (FONT): loading its font's character ranges would walk Allegro's lists more than 67108864 times"},
        {"fonts of more ranges than the budget together", fromSlot(1, {emptyRangesFont(8500), emptyRangesFont(8500)}),
         "slot 2 (FONT): loading its font's character ranges would walk Allegro's lists more than 67108864 times"},
        // Tunes, where the game plays them.
        {"division 0", inSlot(5, object("MIDI", midiPayload(0, shortTuneEvents()))),
         "slot 5 (MIDI): a tune of 0 beat divisions"},
        {"no end of track", inSlot(14, tune(Bytes{0x00, 0x90, 0x3C, 0x64, 0x10, 0x80, 0x3C, 0x00})),
         "slot 14 (MIDI): track 0 has no end-of-track event"},
        {"a track of only a delta time", inSlot(5, tune(Bytes{0x10})), "slot 5 (MIDI): track 0 has no end-of-track event"},
        {"note 128", inSlot(5, tune(Bytes{0x00, 0x90, 0x80, 0x64, 0x10} + END_OF_TRACK)),
         "slot 5 (MIDI): track 0 holds a note or controller value above 127"},
        {"program 133", inSlot(5, tune(Bytes{0x00, 0xC0, 0x85, 0x10} + END_OF_TRACK)),
         "slot 5 (MIDI): track 0 names a program or drum outside 0 to 127"},
        {"bad program after the end", inSlot(14, tune(shortTuneEvents() + Bytes{0x00, 0xC0, 0x85})),
         "slot 14 (MIDI): track 0 names a program or drum outside 0 to 127"},
        {"low note bent down", inSlot(5, tune(Bytes{0x00, 0xE3, 0x00, 0x30, 0x00, 0x93, 0x01, 0x40, 0x10} + END_OF_TRACK)),
         "slot 5 (MIDI): channel 3 bends a note below 2 downwards, before the synthesiser's frequency table"},
        {"low note held while another track bends",
         inSlot(14, object("MIDI", bigWord(96) + bigLong(12) + Bytes{0x00, 0x92, 0x00, 0x40, 0x20, 0x82, 0x00, 0x00, 0x00} +
                                       END_OF_TRACK + bigLong(8) + Bytes{0x10, 0xE2, 0x00, 0x20, 0x20} + END_OF_TRACK +
                                       repeated(30 * 4, 0))),
         "slot 14 (MIDI): channel 2 bends a note below 2 downwards, before the synthesiser's frequency table"},
        {"low note started after a bend down",
         inSlot(14, tune(Bytes{0x00, 0xE0, 0x00, 0x30, 0x10, 0xE0, 0x00, 0x40, 0x10, 0x90, 0x00, 0x40, 0x10, 0x80,
                               0x00, 0x00, 0x00} +
                         END_OF_TRACK)),
         "slot 14 (MIDI): channel 0 starts note 0 after bending down, before the synthesiser's frequency table"},
        {"looped tune of no time", inSlot(5, tune(Bytes{0x00} + END_OF_TRACK)),
         "slot 5 (MIDI): a looped tune that takes no time"},
        {"looped tune of no track", inSlot(5, object("MIDI", bigWord(96) + repeated(32 * 4, 0))),
         "slot 5 (MIDI): a looped tune that takes no time"},
        {"five-byte number", inSlot(5, tune(Bytes{0x81, 0x81, 0x81, 0x81, 0x01} + END_OF_TRACK)),
         "slot 5 (MIDI): track 0 holds a number longer than 4 bytes"},
        {"event past the end", inSlot(14, tune(Bytes{0x10, 0xFF, 0x01, 0x7F, 0x00} + END_OF_TRACK)),
         "slot 14 (MIDI): track 0 ends inside an event of 127 bytes"},
        // What the game builds from its records.
        {"animation frames of full-height sub-bitmaps",
         fromSlot(8, {object("BMP ", bitmapPayload(8, 1, 65535)), object("DATA", Bytes{}),
                      record("OBJANIMS  ", 200, columnUnit(14))}),
         "slot 10 (DATA): cutting its animation frames would take more than 192 MB of memory"},
        {"level sprites of full-height sub-bitmaps",
         fromSlot(3, {object("BMP ", bitmapPayload(8, 1, 65535)), object("DATA", Bytes{}), object("DATA", Bytes{}),
                      object("DATA", Bytes{}), record("LVLSPRITES", 600, columnUnit(10))}),
         "slot 7 (DATA): cutting its sprites would take more than 192 MB of memory"},
        {"a level of a million obstacles", inSlot(4, record("LEVEL     ", 1000000, repeated(10, 0))),
         "slot 4 (DATA): building its obstacles would take more than 192 MB of memory"},
    };
    for (const auto &c : cases) {
        const Checked result = check(c.file);
        EXPECT_FALSE(result.accepted) << c.what;
        // A file wrongly accepted fails here as well, since its message is empty. The message
        // shows when a file is refused for some other reason than the one meant.
        EXPECT_EQ(result.problem, c.problem) << c.what;
    }
}

// The loader reads an old-format file object by object with no sizes around them: a
// check that read one object's bytes differently would lose its place in the rest.
TEST(CheckDatafile, ReadsAnOldFormatFileObjectByObjectAsTheLoaderDoes)
{
    // The odd sizes are there to make a wrong length show. The 20x3 picture has 60 pixels, so 3
    // groups and 24 bytes of planes; a check that rounded up would take 32, eat 8 bytes of the
    // next object and read the wrong type after that. The 33x1 sprite likewise stores 16 bytes and
    // nothing for its last pixel, and the sprite has one more word before its size.
    const Checked result =
        check(oldDatafile({oldObject(V1_DAT_FONT_PROP, oldProportionalFont(95)), oldObject(V1_DAT_BITMAP_16, oldPlanarPicture(20, 3)),
                           oldObject(V1_DAT_SPRITE_16, bigWord(7) + oldPlanarPicture(33, 1)),
                           oldObject(V1_DAT_PALETTE_16, repeated(48, 1)), oldObject(V1_DAT_C_SPRITE, oldPicture(3, 5)),
                           oldObject(V1_DAT_RLE_SPRITE, sliced(rleHeader(8, 0, 0, 3), 2, 0) + Bytes{1, 2, 3}),
                           oldObject(V1_DAT_SAMPLE, samplePayload(-16, 3)), oldObject(V1_DAT_FLI, bigLong(1) + Bytes{7}),
                           oldObject(0x7777, bigLong(4) + Bytes{1, 2, 3, 4}), oldObject(V1_DAT_FONT, repeated(95 * 8, 2))}));
    // Stops here on a refusal, because the types were then never collected and comparing them
    // would only repeat the failure.
    ASSERT_TRUE(result.accepted) << result.problem;
    // The types are those of the newer format: the 16-colour sprite arrives as a plain bitmap, and
    // the object of unknown type 0x7777 as raw data.
    const std::vector<int> loaded = {DAT_FONT, DAT_BITMAP, DAT_BITMAP,  DAT_PALETTE, DAT_C_SPRITE,
                                     DAT_RLE_SPRITE, DAT_SAMPLE, DAT_FLI, DAT_DATA, DAT_FONT};
    EXPECT_EQ(result.types, loaded);
}

// Calls checkDatafile directly: the helper above always writes a file first, so it cannot show
// what happens when there is none.
TEST(CheckDatafile, NamesTheFileInPrintableTextAndRefusesAMissingOne)
{
    useAllegroWithoutScreen();
    // Left without a value on purpose of the test below: the text compared there must have been
    // written, and ended with a zero, by the check itself.
    char problem[DATAFILE_PROBLEM_SIZE];
    EXPECT_EQ(checkDatafile("/nonexistent/kr\x01v\\.dat", problem, sizeof problem), FALSE);
    // The byte 0x01 in the path comes out as the four characters \x01, while the backslash already
    // in the path stays single. The doubled backslashes here are only C++ escapes.
    EXPECT_STREQ(problem, "Cannot read /nonexistent/kr\\x01v\\.dat: it is not a readable Allegro datafile");
}

// The shipped file, as built, and the same objects packed whole and one by one.
TEST(CheckDatafile, AcceptsTheShippedDatafilePlainAndPacked)
{
    useAllegroWithoutScreen();
    // The file comes from the build, so a build without it skips the test and does not fail it.
    const std::string shipped = builtFile("krv.dat");
    if (!exists(shipped.c_str()))
        GTEST_SKIP() << "the build made no krv.dat";
    char problem[DATAFILE_PROBLEM_SIZE] = "";
    EXPECT_EQ(checkDatafile(shipped.c_str(), problem, sizeof problem), TRUE) << problem;
    for (const char *compression : {"-c1", "-c2"}) {
        // A new folder and a fresh copy for each way of packing: dat rewrites the file it is
        // given, so working on the built file would change it for whatever uses it next, and the
        // second round would start from a packed file.
        TempFolder folder;
        const std::string copy = folder.path + "/packed.dat";
        // A failed copy or a missing dat program gives a status other than 0 and ends the test, so
        // an unpacked copy is not taken for a packed one. With -n0 dat leaves the objects
        // unsorted; sorting could move them to other slots, where other rules apply.
        ASSERT_EQ(system(("cp '" + shipped + "' '" + copy + "' && dat " + compression + " -n0 '" + copy +
                          "' > /dev/null")
                             .c_str()),
                  0);
        EXPECT_EQ(checkDatafile(copy.c_str(), problem, sizeof problem), TRUE) << compression << ": " << problem;
    }
}

} // namespace
