/*
 * Builds animation records in memory, lets readObjAnims turn them into chains of frames cut from a
 * sheet, and compares those chains with expected values. Records are put together from 14-byte
 * units by section and frameEntries, and the fixture's read passes them on with their exact size.
 * The chain hangs from the head of its kind, where view flattens it into comparable values and
 * play steps through it. Records that must fail are read in a child process or under a guard that
 * throws, because a data failure otherwise ends the process. Chains are freed before the sheet
 * they were cut from.
 */
#include "data/anim_reader.h"

#include "data/record_fixture.h"
#include "play/anim_playback.h"
#include "play/object.h"
#include "support/address_space.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Large enough for the sound frames of the fixtures below, so that clipping shows up only in the
// tests that ask for it: the widest reach is x 64 (52 + 12) and the lowest is y 50 (20 + 30).
constexpr int SHEET_W = 96;
constexpr int SHEET_H = 64;

// One frame as the record stores it: the seven fields in this order, each a 16-bit word, 14 bytes
// in all. That is also the length of a tag, so the reader can tell a frame from an end tag only by
// its content.
struct FrameEntry {
    unsigned ticks, x, y, w, h, offX, offY;
};

// Appends to r and returns it, so that calls can be chained. An empty list adds nothing, which is
// how a section without frames is made.
RecordBytes &frameEntries(RecordBytes &r, const std::vector<FrameEntry> &frames)
{
    for (const FrameEntry &f : frames)
        r.u16(f.ticks).u16(f.x).u16(f.y).u16(f.w).u16(f.h).u16(f.offX).u16(f.offY);
    return r;
}

// Writes a whole section: start tag, section header, frames, end tag. The closing ENDOBJANIM unit
// is left to the caller, so several sections can follow one another in a record.
RecordBytes &section(RecordBytes &r, const std::string &kind, unsigned loopFrame, unsigned repeatWord,
                     const std::vector<FrameEntry> &frames)
{
    // The ten characters of filler bring the two header words up to 14 bytes (2 + 2 + 10). With a
    // filler of another length all later units would be out of step.
    r.text(tag14(kind)).u16(loopFrame).u16(repeatWord).text("free space");
    return frameEntries(r, frames).text(tag14("END" + kind));
}

// The header takes 17 bytes: four of magic, three free ones and the tag, which is padded with two
// spaces to ten characters.
RecordBytes animHeader()
{
    return RecordBytes().header("OBJANIMS  ");
}

// The first frame lasts two ticks and the others one, so one pass shows as 1, 1, 2, 3 in play. All
// sizes and offsets differ, so frames that are swapped or skipped are noticed.
const std::vector<FrameEntry> THREE_FRAMES = {{2, 0, 0, 8, 10, 0, 0}, {1, 8, 0, 9, 11, 3, 5}, {1, 17, 0, 10, 12, 7, 0}};
const std::vector<FrameEntry> STANDING = {{70, 0, 20, 16, 30, 1, 2}};
const std::vector<FrameEntry> JUMPING_FRAMES = {{3, 40, 0, 12, 20, 0, 4}, {5, 52, 0, 12, 22, 0, 6}};

// What a chain shows and how it plays, frame by frame, to compare chains.
struct FrameView {
    int x, y, w, h;  // the area of the sheet shown
    int32_t ticks, count, offX, offY;
    int16_t repeats, repeatsLeft, loopIndex;
    int loopPosition;  // from 1; 0 when outside the chain
    // Field by field: the padding between the 16-bit fields and loopPosition holds anything.
    bool operator==(const FrameView &o) const
    {
        return std::tie(x, y, w, h, ticks, count, offX, offY, repeats, repeatsLeft, loopIndex, loopPosition) ==
               std::tie(o.x, o.y, o.w, o.h, o.ticks, o.count, o.offX, o.offY, o.repeats, o.repeatsLeft, o.loopIndex,
                        o.loopPosition);
    }
};

// GoogleTest prints a FrameView through this operator when a comparison fails. The loop is shown
// as the stored index, then the position the pointer really leads to.
std::ostream &operator<<(std::ostream &os, const FrameView &v)
{
    return os << "{" << v.x << "," << v.y << " " << v.w << "x" << v.h << " ticks " << v.ticks << " off " << v.offX
              << "," << v.offY << " repeats " << v.repeats << "/" << v.repeatsLeft << " loop " << v.loopIndex << "->"
              << v.loopPosition << "}";
}

// Holds what readObjAnims writes to: one chain head for each kind and the head of a rectangle
// list. Tests read into heads[kind] and may look at the heads directly for the values that view
// leaves out.
class AnimReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useAllegroWithoutScreen();
        // The depth of 15 bits means two bytes a pixel, which view relies on when it turns byte
        // offsets into columns.
        sheet = create_bitmap_ex(15, SHEET_W, SHEET_H);
        rectList = FrameRect{};
    }
    void TearDown() override
    {
        // The frames are sub-bitmaps that share the sheet's pixels, so they go before the sheet.
        // Some tests have freed a head already; freeAnimChain is then called on it a second time
        // and has to find it empty.
        for (AnimFrame &head : heads)
            freeAnimChain(&head);
        destroy_bitmap(sheet);
    }
    // The record is passed with its exact size as the bound. ExactRecord lives only for this call,
    // while tests look at the chain afterwards, so the frames must not point into the record.
    void read(const RecordBytes &record, int kind, BITMAP *from = nullptr)
    {
        ExactRecord exact(record);
        readObjAnims(exact.bytes.get(), &rectList, &heads[kind], kind, from ? from : sheet, exact.size);
    }
    // Reads the same record once for each kind, as one call of the reader fills the chain of a
    // single kind.
    void readAll(const RecordBytes &record)
    {
        for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind)
            read(record, kind);
    }
    // Begins after the head, which is not a frame itself, and ends at a null next. Looping goes
    // through the separate loop pointer, so this walk comes to an end even for chains that repeat
    // for ever.
    std::vector<AnimFrame *> frames(int kind) const
    {
        std::vector<AnimFrame *> found;
        for (AnimFrame *f = heads[kind].next; f; f = f->next)
            found.push_back(f);
        return found;
    }
    // Describes each frame by its place in the bitmap it was cut from. The parent must be that
    // very bitmap, as the position comes from the distance between their pixel addresses, and it
    // needs at least two lines to give a pitch.
    std::vector<FrameView> view(int kind, const BITMAP *parent = nullptr) const
    {
        const BITMAP *from = parent ? parent : sheet;
        const std::vector<AnimFrame *> chain = frames(kind);
        std::vector<FrameView> views;
        for (const AnimFrame *f : chain) {
            FrameView v{};
            // On the usual sheet a line takes 96 x 2 = 192 bytes. A frame cut at (8, 0) starts 16
            // bytes in, giving x = 16 % 192 / 2 = 8 and y = 0; one cut at (0, 20) starts 3840
            // bytes in, giving y = 20.
            const long byteOffset = f->bitmap->line[0] - from->line[0];
            const long pitch = from->line[1] - from->line[0];
            v.x = static_cast<int>(byteOffset % pitch / 2);
            v.y = static_cast<int>(byteOffset / pitch);
            v.w = f->bitmap->w;
            v.h = f->bitmap->h;
            v.ticks = f->ticks;
            v.count = f->count;
            v.offX = f->offX;
            v.offY = f->offY;
            v.repeats = f->repeats;
            v.repeatsLeft = f->repeatsLeft;
            v.loopIndex = f->loopIndex;
            // Turns the loop pointer into a position that can be compared between chains. If no
            // frame of this chain matches, the 0 from the initialisation stays.
            for (size_t i = 0; i < chain.size(); ++i)
                if (chain[i] == f->loop)
                    v.loopPosition = static_cast<int>(i) + 1;
            views.push_back(v);
        }
        return views;
    }
    // Positions (from 1) of the frames shown by `steps` steps after entering the chain.
    std::vector<int> play(int kind, int steps)
    {
        // The drawing callback does nothing and the bitmaps are null, so only the stepping is
        // exercised. A step that ends on something other than a frame of the chain adds no
        // position, which makes the result shorter than `steps`.
        const std::vector<AnimFrame *> chain = frames(kind);
        std::vector<int> shown;
        // Each call enters the chain afresh from the head, even if an earlier call has already
        // played it.
        AnimFrame *cur = &heads[kind];
        for (int s = 0; s < steps; ++s) {
            animateAndDraw(&cur, nullptr, nullptr, 0, 0, [](BITMAP *, BITMAP *, int, int) {});
            for (size_t i = 0; i < chain.size(); ++i)
                if (chain[i] == cur)
                    shown.push_back(static_cast<int>(i) + 1);
        }
        return shown;
    }
    BITMAP *sheet = nullptr;
    FrameRect rectList{};
    AnimFrame heads[OBJECT_STATE_COUNT]{};
};

TEST_F(AnimReaderTest, EachKindFindsItsSectionInAnyOrder)
{
    RecordBytes inOrder = animHeader();
    section(inOrder, "STOPPED", 1, 255, STANDING);
    section(inOrder, "JUMPING", 2, 1, JUMPING_FRAMES);
    section(inOrder, "RUNNING", 1, 255, THREE_FRAMES);
    readAll(inOrder.text(tag14("ENDOBJANIM")));
    // Kept as plain values rather than pointers, because the chains they describe are freed before
    // the second record is read.
    std::vector<FrameView> expected[OBJECT_STATE_COUNT];
    for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind)
        expected[kind] = view(kind);
    for (AnimFrame &head : heads)
        freeAnimChain(&head);

    RecordBytes shuffled = animHeader();
    section(shuffled, "JUMPING", 2, 1, JUMPING_FRAMES);
    section(shuffled, "STOPPED", 1, 255, STANDING);
    section(shuffled, "RUNNING", 1, 255, THREE_FRAMES);
    readAll(shuffled.text(tag14("ENDOBJANIM")));
    for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind)
        EXPECT_EQ(view(kind), expected[kind]) << kind;
    // Two empty views would also be equal. The sizes prove that the first read found the sections,
    // and that each kind got its own: the three lists have one, two and three frames.
    EXPECT_EQ(expected[STOPPED].size(), 1u);
    EXPECT_EQ(expected[JUMPING].size(), 2u);
    EXPECT_EQ(expected[RUNNING].size(), 3u);
}

TEST_F(AnimReaderTest, AKindWithoutSectionGetsTheFallbackFrameForGood)
{
    RecordBytes onlyRunning = animHeader();
    section(onlyRunning, "RUNNING", 1, 255, THREE_FRAMES);
    // One record has no section at all, the other has only a section of another kind, which the
    // reader must pass over before it meets the closing unit.
    const RecordBytes records[] = {RecordBytes(animHeader()).text(tag14("ENDOBJANIM")),
                                   onlyRunning.text(tag14("ENDOBJANIM"))};
    for (const RecordBytes &record : records) {
        for (int kind : {STOPPED, JUMPING}) {
            // Pointing the list at itself gives next a value other than null, so the check below
            // shows that the reader cleared it.
            rectList.next = &rectList;
            read(record, kind);
            // A 10x10 area at the sheet's origin, shown for one tick, with the endless repeat
            // value -1 and a loop to itself.
            const FrameView fallback{0, 0, 10, 10, 1, 1, 0, 0, -1, -1, 1, 1};
            EXPECT_EQ(view(kind), std::vector<FrameView>{fallback});
            EXPECT_EQ(heads[kind].repeatsLeft, -1);
            EXPECT_EQ(heads[kind].count, 0);
            EXPECT_EQ(heads[kind].offX, 0);
            EXPECT_EQ(heads[kind].offY, 0);
            EXPECT_EQ(rectList.next, nullptr);
            EXPECT_EQ(play(kind, 6), std::vector<int>(6, 1));
            // Both records are read into the same head. Without this the next read would lose the
            // chain, and TearDown would free only the last one.
            freeAnimChain(&heads[kind]);
        }
    }
}

// As create_sub_bitmap does it: a frame running past the sheet's right or bottom edge is
// clipped there, and the player's box takes the clipped size.
TEST_F(AnimReaderTest, FramesRunningPastTheRightOrBottomEdgeAreClippedThere)
{
    RecordBytes record = animHeader();
    // The first frame asks for 5 columns from x 92, but only 92 to 95 exist, so 4 remain. The last
    // one starts on the corner pixel with the largest size a word can hold and shrinks to 1x1.
    section(record, "RUNNING", 1, 255,
            {{1, SHEET_W - 4, 0, 5, 5, 0, 0}, {1, 0, SHEET_H - 1, 1, 2, 0, 0},
             {1, SHEET_W - 1, SHEET_H - 1, 65535, 65535, 0, 0}});
    read(record.text(tag14("ENDOBJANIM")), RUNNING);
    const std::vector<FrameView> clipped = {{SHEET_W - 4, 0, 4, 5, 1, 1, 0, 0, -1, -1, 1, 1},
                                            {0, SHEET_H - 1, 1, 1, 1, 1, 0, 0, -1, -1, 1, 1},
                                            {SHEET_W - 1, SHEET_H - 1, 1, 1, 1, 1, 0, 0, -1, -1, 1, 1}};
    EXPECT_EQ(view(RUNNING), clipped);
    // Asked from the head, the next frame is the first of the chain, so these are its clipped 4x5
    // and not the 5x5 of the record.
    EXPECT_EQ(nextFrameWidth(&heads[RUNNING]), 4);
    EXPECT_EQ(nextFrameHeight(&heads[RUNNING]), 5);
    EXPECT_EQ(play(RUNNING, 4), (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(AnimReaderTest, TheFallbackFrameOfASheetSmallerThanItIsTheWholeSheet)
{
    BITMAP *small = create_bitmap_ex(15, 9, 4);
    read(RecordBytes(animHeader()).text(tag14("ENDOBJANIM")), JUMPING, small);
    // The fallback asks for 10x10 pixels and is clipped by the same rule as recorded frames, which
    // leaves 9x4.
    const FrameView fallback{0, 0, 9, 4, 1, 1, 0, 0, -1, -1, 1, 1};
    EXPECT_EQ(view(JUMPING, small), std::vector<FrameView>{fallback});
    // The frame belongs to `small`, so it must be released before that bitmap. TearDown would come
    // too late, as it runs after this test has destroyed it.
    freeAnimChain(&heads[JUMPING]);
    destroy_bitmap(small);
}

TEST_F(AnimReaderTest, FrameEntriesGiveTheirAreaOffsetsAndTicks)
{
    RecordBytes record = animHeader();
    // Every number of the frame differs from the others, so no two fields can be mixed up
    // unnoticed. The offset 65535 must come out as 65535 and not as -1: offsets are read as
    // unsigned words.
    section(record, "STOPPED", 1, 3, {{7, 10, 20, 30, 40, 3, 65535}});
    rectList.left = 123;
    rectList.next = &rectList;
    read(record.text(tag14("ENDOBJANIM")), STOPPED);
    const FrameView frame{10, 20, 30, 40, 7, 7, 3, 65535, 3, 3, 1, 1};
    EXPECT_EQ(view(STOPPED), std::vector<FrameView>{frame});
    EXPECT_EQ(heads[STOPPED].count, 0);
    EXPECT_EQ(heads[STOPPED].offX, 0);
    EXPECT_EQ(heads[STOPPED].offY, 0);
    // Only the list head's next is written.
    EXPECT_EQ(rectList.next, nullptr);
    EXPECT_EQ(rectList.left, 123);
}

TEST_F(AnimReaderTest, NumbersAreStoredHighByteFirst)
{
    // Large enough to hold a 5x6 frame at (258, 772), which the usual sheet is not.
    BITMAP *tall = create_bitmap_ex(15, 270, 780);
    RecordBytes record = animHeader();
    record.text(tag14("STOPPED")).u16(1).u16(3).text("free space");
    // The bytes 01 02 give x = 1 x 256 + 2 = 258 and 03 04 give y = 3 x 256 + 4 = 772. Read the
    // other way round they would be 513 and 1027, both off the sheet.
    record.raw({0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00});
    record.text(tag14("ENDSTOPPED")).text(tag14("ENDOBJANIM"));
    read(record, STOPPED, tall);
    const std::vector<FrameView> v = view(STOPPED, tall);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].x, 258);
    EXPECT_EQ(v[0].y, 772);
    EXPECT_EQ(v[0].w, 5);
    EXPECT_EQ(v[0].h, 6);
    freeAnimChain(&heads[STOPPED]);
    destroy_bitmap(tall);
}

TEST_F(AnimReaderTest, FreeBytesOfTheRecordAndSectionHeadersAreNotRead)
{
    RecordBytes plain = RecordBytes().text("KRV-").raw({0, 0, 0}).text("OBJANIMS  ");
    section(plain, "STOPPED", 2, 1, THREE_FRAMES);
    read(plain.text(tag14("ENDOBJANIM")), STOPPED);
    const std::vector<FrameView> expected = view(STOPPED);
    freeAnimChain(&heads[STOPPED]);

    // Differs from the plain record in the three bytes after the magic and in the ten free bytes
    // of the section header, and nowhere else. The loop and repeat words are the same 2 and 1.
    RecordBytes noisy = RecordBytes().text("KRV-").raw({0xFF, 0x00, 0x7E}).text("OBJANIMS  ");
    noisy.text(tag14("STOPPED")).u16(2).u16(1).raw({0, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8});
    read(frameEntries(noisy, THREE_FRAMES).text(tag14("ENDSTOPPED")).text(tag14("ENDOBJANIM")), STOPPED);
    EXPECT_EQ(view(STOPPED), expected);
}

struct LoopCase {
    unsigned loopWord;
    int targetPosition;
};

class LoopTarget : public AnimReaderTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTarget, EveryFrameLoopsToTheNumberedFrameOrElseTheFirst)
{
    RecordBytes record = animHeader();
    section(record, "RUNNING", GetParam().loopWord, 1, THREE_FRAMES);
    read(record.text(tag14("ENDOBJANIM")), RUNNING);
    for (const FrameView &v : view(RUNNING)) {
        EXPECT_EQ(v.loopPosition, GetParam().targetPosition);
        // The word is kept as it was read, even when it names no frame: 0xFFFF is stored as -1
        // although the loop leads to the first frame.
        EXPECT_EQ(v.loopIndex, static_cast<int16_t>(GetParam().loopWord));
    }
}

// The chain has three frames, so 1 to 3 name one, while 0 and 4 lie just outside. 0x8002 has a low
// byte of 2 and still leads to the first frame, which shows that the whole word counts.
INSTANTIATE_TEST_SUITE_P(Headers, LoopTarget,
                         ::testing::Values(LoopCase{1, 1}, LoopCase{2, 2}, LoopCase{3, 3}, LoopCase{0, 1},
                                           LoopCase{4, 1}, LoopCase{0x8002, 1}, LoopCase{0xFFFF, 1}));

// The same word is used in two ways. Frames keep it as a signed 16-bit number, with 255 turned
// into -1, while the head gets only its low byte as the number of passes.
struct RepeatCase {
    unsigned repeatWord;
    int16_t frameRepeats;
    int16_t passCount;
};

class RepeatWord : public AnimReaderTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatWord, GivesTheFramesRepeatsAndTheHeadItsPassCount)
{
    const RepeatCase &c = GetParam();
    RecordBytes record = animHeader();
    section(record, "JUMPING", 1, c.repeatWord, THREE_FRAMES);
    read(record.text(tag14("ENDOBJANIM")), JUMPING);
    EXPECT_EQ(heads[JUMPING].repeatsLeft, c.passCount);
    for (const FrameView &v : view(JUMPING)) {
        EXPECT_EQ(v.repeats, c.frameRepeats);
        EXPECT_EQ(v.repeatsLeft, c.frameRepeats);
    }
}

// 261 is 0x0105, so the frames keep 261 and the head gets 5. 0x8003 becomes -32765 in the frames
// and 3 in the head. 256 has a low byte of 0, so no passes are left.
INSTANTIATE_TEST_SUITE_P(Headers, RepeatWord,
                         ::testing::Values(RepeatCase{255, -1, 255}, RepeatCase{3, 3, 3}, RepeatCase{261, 261, 5},
                                           RepeatCase{65535, -1, 255}, RepeatCase{0x8003, -32765, 3},
                                           RepeatCase{0, 0, 0}, RepeatCase{256, 256, 0}));

TEST_F(AnimReaderTest, ReadChainsPlayAsRecorded)
{
    RecordBytes record = animHeader();
    section(record, "STOPPED", 1, 2, THREE_FRAMES);
    section(record, "JUMPING", 3, 1, THREE_FRAMES);
    // No passes to play: the loop target is held from the start.
    section(record, "RUNNING", 2, 0x0200, THREE_FRAMES);
    readAll(record.text(tag14("ENDOBJANIM")));
    // Two passes of 1, 1, 2, 3 take eight steps; after them the loop target, frame 1, is held.
    // JUMPING below plays one pass and then stays on its own target, frame 3.
    EXPECT_EQ(play(STOPPED, 12), (std::vector<int>{1, 1, 2, 3, 1, 1, 2, 3, 1, 1, 1, 1}));
    EXPECT_EQ(play(JUMPING, 6), (std::vector<int>{1, 1, 2, 3, 3, 3}));
    EXPECT_EQ(play(RUNNING, 5), (std::vector<int>{2, 2, 2, 2, 2}));
    // Playing the chain again from the head gives the same frames, so the first run has not used
    // it up.
    EXPECT_EQ(play(RUNNING, 3), (std::vector<int>{2, 2, 2}));
}

TEST_F(AnimReaderTest, AnUnknownKindFailsBeforeTouchingAnything)
{
    // Turns the failure into an exception, so that the head and the list can be examined
    // afterwards in this same process.
    ThrowOnDataFailure guard;
    RecordBytes record = animHeader();
    section(record, "STOPPED", 1, 255, STANDING);
    record.text(tag14("ENDOBJANIM"));
    const AnimFrame untouched = heads[STOPPED];
    ExactRecord exact(record);
    try {
        // The kind is passed separately from the head, so a valid head goes with the invalid kind.
        // The 3 in the message is not this kind: the records below get the same text for kind -1.
        readObjAnims(exact.bytes.get(), &rectList, &heads[STOPPED], 3, sheet, exact.size);
        FAIL() << "kind 3 was accepted";
    } catch (const DataFailure &f) {
        EXPECT_EQ(f.message, "Invalid datafile! 3");
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_EQ(f.library, KEEP_LIBRARY);
    }
    EXPECT_EQ(memcmp(&heads[STOPPED], &untouched, sizeof untouched), 0);
    EXPECT_EQ(rectList.next, nullptr);
}

struct AnimFailureCase {
    std::string name;
    RecordBytes record;
    int kind;
    std::string out;
    int exitCode;
    int sheetSize;  // a square sheet of this size instead of the usual one, if not 0
};

void PrintTo(const AnimFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnimReaderFailure : public AnimReaderTest, public ::testing::WithParamInterface<AnimFailureCase> {};

TEST_P(AnimReaderFailure, PrintsWithoutLineEndAndExitsWithTheFailuresCode)
{
    const AnimFailureCase &c = GetParam();
    BITMAP *small = c.sheetSize ? create_bitmap_ex(15, c.sheetSize, c.sheetSize) : nullptr;
    // The failure ends the process that meets it, so the read happens in a child, whose output and
    // exit code are compared here.
    const ChildOutcome outcome = runInChild([&] { read(c.record, c.kind, small); });
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    destroy_bitmap(small);
}

// A section that loops to frame 1 with the repeat word 255. With `closed` false the final unit is
// left out, so a reader looking for another kind runs into the end of the record.
RecordBytes withSection(const std::string &kind, const std::vector<FrameEntry> &frames, bool closed = true)
{
    RecordBytes r = animHeader();
    section(r, kind, 1, 255, frames);
    if (closed)
        r.text(tag14("ENDOBJANIM"));
    return r;
}

// A frame the allocator cannot make is a shortage of memory, not a fault of the record;
// the frames made before it are released first.
TEST_F(AnimReaderTest, FramesWithoutMemoryGoToTheMemoryFailureHandler)
{
    if (!ADDRESS_SPACE_CAN_BE_LIMITED)
        GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
    // 8 MB shared among 200000 frames is about 42 bytes for each, less than a chain node and its
    // sub-bitmap take together, so the allocator must fail on the way.
    constexpr size_t FRAME_COUNT = 200000;
    const RecordBytes record = withSection("STOPPED", std::vector<FrameEntry>(FRAME_COUNT, {1, 0, 0, 1, 1, 0, 0}));
    const ChildOutcome outcome = runInChild([&] {
        // Handler and limit are both set inside the child, so they do not outlast it. The record,
        // 14 bytes for each frame, was built before, so the limit bears on the read and not on the
        // test's own preparation.
        memoryFailureHandler = printMemoryFailure;
        limitAddressSpaceToMore(8 * MB);
        read(record, STOPPED);
    });
    EXPECT_EQ(outcome.out, "no memory for the character's animation frames\n");
    EXPECT_EQ(outcome.exitCode, MEMORY_FAILURE_EXIT_CODE);
}

// Offsets are 0 and the time is one tick, so the area is the only thing that can make the frame
// fail.
RecordBytes oneFrame(unsigned x, unsigned y, unsigned w, unsigned h)
{
    return withSection("STOPPED", {{1, x, y, w, h, 0, 0}});
}

// Sizes of the parts of withSection("STOPPED", STANDING): header 17, start tag 31,
// section header 45, the frame 59, end tag 73, closing unit 87.
INSTANTIATE_TEST_SUITE_P(
    Records, AnimReaderFailure,
    ::testing::Values(
        AnimFailureCase{"Magic", RecordBytes().header("OBJANIMS  ", "KRV "), 0, "Invalid datafile! 1", 1, 0},
        AnimFailureCase{"MagicBeforeTag", RecordBytes().header("BADTAG    ", "krv-"), 0, "Invalid datafile! 1", 1,
                        0},
        AnimFailureCase{"TagLastByte", RecordBytes().header("OBJANIMS X"), 0, "Invalid datafile! 2", 1, 0},
        AnimFailureCase{"TagFirstByte", RecordBytes().header("oBJANIMS  "), 0, "Invalid datafile! 2", 1, 0},
        AnimFailureCase{"TagWithZeroByte", RecordBytes().header(std::string("OBJANIMS \0", 10)), 0,
                        "Invalid datafile! 2", 1, 0},
        AnimFailureCase{"KindAbove", withSection("STOPPED", STANDING), 3, "Invalid datafile! 3", 1, 0},
        AnimFailureCase{"KindBelow", withSection("STOPPED", STANDING), -1, "Invalid datafile! 3", 1, 0},
        // Records that end before the unit that would end the read.
        AnimFailureCase{"ShorterThanTheMagic", RecordBytes().text("KRV"), 0, "Invalid datafile! 4", 10, 0},
        AnimFailureCase{"ShorterThanTheTag", RecordBytes(animHeader()).cutTo(16), 0, "Invalid datafile! 4", 10, 0},
        AnimFailureCase{"NoClosingUnit", withSection("RUNNING", STANDING, false), STOPPED, "Invalid datafile! 4", 10,
                        0},
        AnimFailureCase{"EndsInsideAUnit", RecordBytes(withSection("RUNNING", STANDING)).cutTo(80), STOPPED,
                        "Invalid datafile! 4", 10, 0},
        AnimFailureCase{"EndsBeforeTheSectionHeader", RecordBytes(withSection("STOPPED", STANDING)).cutTo(31),
                        STOPPED, "Invalid datafile! 4", 10, 0},
        AnimFailureCase{"EndsBeforeTheEndTag", RecordBytes(withSection("STOPPED", STANDING)).cutTo(59), STOPPED,
                        "Invalid datafile! 4", 10, 0},
        // Frames that Allegro cannot cut from the sheet: an origin off it, or no size.
        AnimFailureCase{"FrameStartingJustRightOfTheSheet", oneFrame(SHEET_W, 0, 1, 1), STOPPED,
                        "Invalid datafile! 5", 11, 0},
        AnimFailureCase{"FrameStartingJustBelowTheSheet", oneFrame(0, SHEET_H, 1, 1), STOPPED,
                        "Invalid datafile! 5", 11, 0},
        AnimFailureCase{"FrameStartingOffTheSheet", oneFrame(65535, 0, 1, 1), STOPPED, "Invalid datafile! 5", 11,
                        0},
        AnimFailureCase{"FrameWithoutWidth", oneFrame(0, 0, 0, 5), STOPPED, "Invalid datafile! 5", 11, 0},
        AnimFailureCase{"FrameWithoutHeight", oneFrame(0, 0, 5, 0), STOPPED, "Invalid datafile! 5", 11, 0},
        // Only the section's own end tag ends it; the closing unit is read as a frame.
        AnimFailureCase{"ClosingUnitInsideASection",
                        RecordBytes(animHeader())
                            .text(tag14("STOPPED"))
                            .u16(1)
                            .u16(1)
                            .text("free space")
                            .text(tag14("ENDOBJANIM"))
                            .text(tag14("ENDSTOPPED")),
                        STOPPED, "Invalid datafile! 5", 11, 0},
        AnimFailureCase{"SectionWithoutFrames", withSection("JUMPING", {}), JUMPING, "Invalid datafile! 6", 12, 0}),
    [](const ::testing::TestParamInfo<AnimFailureCase> &p) { return p.param.name; });

}  // namespace
