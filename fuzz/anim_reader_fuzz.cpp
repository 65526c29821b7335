// The character animation reader on any record, for all three kinds as the game reads
// them, then a short playback of every chain read.
#include "fuzz_support.h"

#include "data/anim_reader.h"
#include "play/anim_playback.h"
#include "play/object.h"

#include <vector>

namespace {
constexpr int SHEET_W_PX = 128;
constexpr int SHEET_H_PX = 64;
constexpr int PLAYBACK_STEPS = 64;

void drawNothing(BITMAP *, BITMAP *, int, int) {}

// Every real frame shows part of the sheet and loops to a frame of its own chain.
void checkChain(const AnimFrame *head, const BITMAP *sheet)
{
    std::vector<const AnimFrame *> frames;
    for (const AnimFrame *f = head->next; f; f = f->next)
        frames.push_back(f);
    FUZZ_CHECK(!frames.empty());
    for (const AnimFrame *f : frames) {
        FUZZ_CHECK(liesInside(f->bitmap, sheet));
        bool loopsInside = false;
        for (const AnimFrame *g : frames)
            loopsInside = loopsInside || f->loop == g;
        FUZZ_CHECK(loopsInside);
    }
}

void play(Object *owner, int kind)
{
    owner->cur = &owner->anims[kind];
    for (int step = 0; step < PLAYBACK_STEPS; ++step) {
        FUZZ_CHECK(nextFrameWidth(owner->cur) > 0 && nextFrameHeight(owner->cur) > 0);
        animateAndDraw(&owner->cur, owner, nullptr, 0, 0, drawNothing);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    static BITMAP *sheet = create_bitmap_ex(15, SHEET_W_PX, SHEET_H_PX);
    auto record = exactCopy(data, size);
    Object player{};
    FrameRect rectList{};
    for (int kind = 0; kind < OBJECT_STATE_COUNT; ++kind) {
        try {
            readObjAnims(record.get(), &rectList, &player.anims[kind], kind, sheet, size);
        } catch (const RecordRejected &rejected) {
            FUZZ_CHECK(rejected.exitCode == 1 || (rejected.exitCode >= 10 && rejected.exitCode <= 12));
            // Nothing is made before a failure.
            FUZZ_CHECK(player.anims[kind].next == nullptr);
            continue;
        }
        FUZZ_CHECK(rectList.next == nullptr);
        checkChain(&player.anims[kind], sheet);
        play(&player, kind);
    }
    for (AnimFrame &head : player.anims)
        freeAnimChain(&head);
    return 0;
}
