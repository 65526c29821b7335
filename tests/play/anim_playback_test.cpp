/*
 * Steps hand-built animation chains through animateAndDraw() and checks which frame appears, how
 * the owner moves and where the picture lands. A Chain links its frames behind a head, and enter()
 * puts the cursor on that head. Each step of play() then empties the shared list of draws,
 * advances the cursor and looks up the sprite that recordDraw() stored. Allegro has to be set up
 * before a Chain is built, because its frames hold real bitmaps.
 */
#include "play/anim_playback.h"

#include "play/object.h"
#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Draw {
    BITMAP *sprite;
    int x;
    int y;
};
// The drawing callback gets no context argument, so its calls are collected here. Clear the list
// before a step, or an older draw stays at index 0.
std::vector<Draw> draws;

void recordDraw(BITMAP *, BITMAP *sprite, int x, int y)
{
    draws.push_back({sprite, x, y});
}

// A chain as the record reader lays it out: every frame carries `repeats` and the
// loop target; the head carries the pass count. Frame i is (10 + i) x (20 + i) pixels.
struct ChainShape {
    std::vector<int32_t> ticks;
    int loopPosition;  // from 1
    int16_t passCount;
    int16_t repeats;
};

class Chain {
public:
    explicit Chain(const ChainShape &shape)
    {
        // Starting from the head makes head.next the first frame without a special case.
        AnimFrame *previous = &head;
        for (size_t i = 0; i < shape.ticks.size(); ++i) {
            // Zeroed memory leaves next null on the last frame, which ends the chain, and leaves
            // the offsets at 0 until a test sets them.
            auto *f = static_cast<AnimFrame *>(calloc(1, sizeof(AnimFrame)));
            f->bitmap = create_bitmap_ex(15, 10 + static_cast<int>(i), 20 + static_cast<int>(i));
            f->ticks = f->count = shape.ticks[i];
            f->repeats = f->repeatsLeft = shape.repeats;
            f->loopIndex = static_cast<int16_t>(shape.loopPosition);
            previous->next = f;
            previous = f;
            frames.push_back(f);
        }
        // Resolved once all frames exist, since the target may come later than the frames that
        // point to it. A position outside the chain makes at() throw.
        AnimFrame *target = frames.at(static_cast<size_t>(shape.loopPosition - 1));
        for (AnimFrame *f : frames)
            f->loop = target;
        // The head needs the target as well: with a pass count of 0 the first step goes straight
        // there and skips the first frame.
        head.loop = target;
        head.repeatsLeft = shape.passCount;
    }
    ~Chain() { freeAnimChain(&head); }

    // Moves the cursor only. Counters used up by earlier steps stay as they are, so the step off
    // the head has to renew them for the animation to play in full again.
    void enter() { cur = &head; }
    // Positions (from 1) of the frames shown by the next `steps` steps.
    std::vector<int> play(int steps)
    {
        std::vector<int> shown;
        for (int s = 0; s < steps; ++s) {
            draws.clear();
            animateAndDraw(&cur, nullptr, nullptr, 0, 0, recordDraw);
            // If the step drew nothing, at() throws and the test fails.
            shown.push_back(positionOf(draws.at(0).sprite));
        }
        return shown;
    }
    int positionOf(BITMAP *sprite) const
    {
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->bitmap == sprite)
                return static_cast<int>(i) + 1;
        // No frame has position 0, so an unknown sprite shows up as a mismatch in the sequence.
        return 0;
    }

    AnimFrame head{};
    AnimFrame *cur = nullptr;
    std::vector<AnimFrame *> frames;
};

// Both lists run on one chain that is not rebuilt in between, so afterReentry begins with whatever
// counters firstShowing left. The length of a list is the number of steps taken.
struct PlaybackCase {
    std::string name;
    ChainShape shape;
    std::vector<int> firstShowing;
    std::vector<int> afterReentry;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const PlaybackCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlaybackSequence : public ::testing::TestWithParam<PlaybackCase> {
protected:
    void SetUp() override { useAllegroWithoutScreen(); }
};

TEST_P(PlaybackSequence, ShowsTheFramesInOrder)
{
    const PlaybackCase &c = GetParam();
    Chain chain(c.shape);
    chain.enter();
    EXPECT_EQ(chain.play(static_cast<int>(c.firstShowing.size())), c.firstShowing);
    chain.enter();
    EXPECT_EQ(chain.play(static_cast<int>(c.afterReentry.size())), c.afterReentry);
}

// In TwoPassesThenFirstFrameHeld, ticks of {2, 1, 1} show frame 1 for two steps and frames 2 and 3
// for one each: 1, 1, 2, 3. Two passes give that twice, and then the loop target, frame 1, stays
// up. PlayOnceHoldsTheLastFrame uses the same hold by making frame 3 the target.
INSTANTIATE_TEST_SUITE_P(
    Chains, PlaybackSequence,
    ::testing::Values(
        PlaybackCase{"OneEndlessFrame", {{1}, 1, -1, ENDLESS_REPEATS}, {1, 1, 1, 1, 1, 1}, {1, 1}},
        PlaybackCase{"TwoPassesThenFirstFrameHeld",
                     {{2, 1, 1}, 1, 2, 2},
                     {1, 1, 2, 3, 1, 1, 2, 3, 1, 1, 1, 1, 1, 1},
                     {1, 1, 2, 3, 1, 1, 2, 3, 1}},
        PlaybackCase{"OnePassThenLoopTargetHeld", {{1, 1, 1}, 2, 1, 1}, {1, 2, 3, 2, 2, 2, 2}, {1, 2, 3, 2}},
        PlaybackCase{"PlayOnceHoldsTheLastFrame", {{1, 1, 1}, 3, 1, 1}, {1, 2, 3, 3, 3, 3}, {1, 2, 3, 3}},
        PlaybackCase{"ThreePasses", {{1, 1}, 1, 3, 3}, {1, 2, 1, 2, 1, 2, 1, 1, 1}, {1, 2, 1}},
        // Left on frame 1, whose follower would be frame 2: entering again starts over.
        PlaybackCase{"EndlessLoopRestartsWhenEntered",
                     {{1, 1}, 1, 255, ENDLESS_REPEATS},
                     {1, 2, 1, 2, 1, 2, 1},
                     {1, 2, 1, 2}},
        PlaybackCase{"EndlessFromLoopTarget",
                     {{1, 1, 1}, 2, 255, ENDLESS_REPEATS},
                     {1, 2, 3, 2, 3, 2, 3},
                     {1, 2}},
        PlaybackCase{"FrameOfZeroTicksIsNeverLeft", {{0, 1}, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1}},
        // Frames of a repeat word with a low byte of 0 start with a non-zero counter of
        // their own; the chain must still hold its loop target from the first step.
        PlaybackCase{"NoPassesHoldsTheLoopTarget", {{1, 1, 1}, 2, 0, 256}, {2, 2, 2, 2, 2}, {2, 2, 2}}),
    [](const ::testing::TestParamInfo<PlaybackCase> &p) { return p.param.name; });

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { useAllegroWithoutScreen(); }
};

// A step leaves a frame when it finds the count at exactly 0. This frame is at -1 after its first
// showing, so it misses that value and goes on down, to -3 after three steps.
TEST_F(PlaybackTest, FrameOfZeroTicksCountsBelowZero)
{
    Chain chain({{0}, 1, 1, 1});
    chain.enter();
    chain.play(3);
    EXPECT_EQ(chain.frames[0]->count, -3);
}

struct OffsetCase {
    std::string name;
    int fromOffX, fromOffY;  // the frame (or head) shown before the step
    int toOffX, toOffY;      // the frame the step moves to
    int moveX, moveY;        // how the owner moves
    int drawX, drawY;        // drawing position relative to the caller's
};

void PrintTo(const OffsetCase &c, std::ostream *os)
{
    *os << c.name;
}

class OffsetCompensation : public ::testing::TestWithParam<OffsetCase> {
protected:
    void SetUp() override { useAllegroWithoutScreen(); }
};

// The anchor is position plus offset. In ToLargerXOffset the x offset grows from 3 to 7, so the
// owner goes from 100 to 96 and 96 + 7 is still 103; the picture shifts by the same -4, from 20 to
// 16.
TEST_P(OffsetCompensation, KeepsTheAnchorAndShiftsTheDrawing)
{
    const OffsetCase &c = GetParam();
    Chain chain({{1, 1}, 1, 1, 1});
    AnimFrame *from = chain.frames[0];
    AnimFrame *to = chain.frames[1];
    // An expired count makes the very next step leave this frame. Its repeatsLeft is 1 from the
    // shape, so the step goes on to the second frame and not back to the loop target.
    from->count = 0;
    from->offX = c.fromOffX;
    from->offY = c.fromOffY;
    to->offX = c.toOffX;
    to->offY = c.toOffY;

    Object owner{};
    owner.x = 100;
    owner.y = 50;
    // The owner carries the offsets of the frame it last showed, so they have to agree with the
    // frame being left.
    owner.offX = c.fromOffX;
    owner.offY = c.fromOffY;
    AnimFrame *cur = from;
    draws.clear();
    animateAndDraw(&cur, &owner, nullptr, 20, 30, recordDraw);
    ASSERT_EQ(cur, to);
    EXPECT_EQ(owner.x, 100 + c.moveX);
    EXPECT_EQ(owner.y, 50 + c.moveY);
    EXPECT_EQ(owner.x + owner.offX, 100 + c.fromOffX);
    EXPECT_EQ(owner.y + owner.offY, 50 + c.fromOffY);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].sprite, to->bitmap);
    EXPECT_EQ(draws[0].x, 20 + c.drawX);
    EXPECT_EQ(draws[0].y, 30 + c.drawY);

    // Without an owner the drawing follows the same rules.
    from->count = 0;
    cur = from;
    draws.clear();
    animateAndDraw(&cur, nullptr, nullptr, 20, 30, recordDraw);
    EXPECT_EQ(draws.at(0).x, 20 + c.drawX);
    EXPECT_EQ(draws.at(0).y, 30 + c.drawY);
}

// On an axis whose old offset is 0 the owner moves but the picture does not. In FromNoYOffset y
// goes from 0 to 9, so the owner moves by -9 and the drawing stays, while x goes from 7 to 0 and
// shifts both by 7.
INSTANTIATE_TEST_SUITE_P(
    Steps, OffsetCompensation,
    ::testing::Values(OffsetCase{"EnteringFromNoOffset", 0, 0, 3, 5, -3, -5, 0, 0},
                      OffsetCase{"ToLargerXOffset", 3, 5, 7, 0, -4, 5, -4, 5},
                      OffsetCase{"FromNoYOffset", 7, 0, 0, 9, 7, -9, 7, 0},
                      OffsetCase{"SameOffsets", 3, 5, 3, 5, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<OffsetCase> &p) { return p.param.name; });

TEST_F(PlaybackTest, EnteringWithOffsetsMovesTheOwnerOnceThenHolds)
{
    Chain chain({{2}, 1, 1, 1});
    chain.frames[0]->offX = 3;
    chain.frames[0]->offY = 5;
    Object owner{};
    owner.x = 100;
    owner.y = 50;
    chain.enter();
    animateAndDraw(&chain.cur, &owner, nullptr, 20, 30, recordDraw);
    // Drops the draw made on entering. With 2 ticks the second step stays on the same frame, so
    // the owner must keep the 100 - 3 and 50 - 5 it got from the first.
    draws.clear();
    animateAndDraw(&chain.cur, &owner, nullptr, 20, 30, recordDraw);
    EXPECT_EQ(owner.x, 97);
    EXPECT_EQ(owner.y, 45);
    EXPECT_EQ(owner.offX, 3);
    EXPECT_EQ(owner.offY, 5);
    EXPECT_EQ(draws.at(0).x, 20);
    EXPECT_EQ(draws.at(0).y, 30);
}

TEST_F(PlaybackTest, NextFrameSizeIgnoresThePassCounter)
{
    Chain chain({{1, 1, 1}, 2, 1, 1});
    EXPECT_EQ(nextFrameWidth(&chain.head), 10);  // just entered: the first frame
    EXPECT_EQ(nextFrameHeight(&chain.head), 20);
    chain.frames[0]->repeatsLeft = 0;  // a step would go to the loop target instead
    EXPECT_EQ(nextFrameWidth(chain.frames[0]), 11);
    EXPECT_EQ(nextFrameHeight(chain.frames[0]), 21);
    EXPECT_EQ(nextFrameWidth(chain.frames[2]), 11);  // the last frame: its loop target
    EXPECT_EQ(nextFrameHeight(chain.frames[2]), 21);
}

// The chain's destructor releases the head yet again when the test ends, so an emptied head has to
// remain valid input.
TEST_F(PlaybackTest, FreeingLeavesTheHeadWithoutFrames)
{
    Chain chain({{1, 1, 1}, 1, 1, 1});
    freeAnimChain(&chain.head);
    EXPECT_EQ(chain.head.next, nullptr);
    freeAnimChain(&chain.head);  // a second release finds nothing
}

}  // namespace
