#include "data/anim_reader.h"

#include "data/data_failure.h"
#include "data/record_bytes.h"
#include "data/sheet_area.h"
#include "data/slots.h"
#include "play/anim_playback.h"
#include "play/object.h"

#include <cstdlib>

namespace {

// A repeat word of this value means endless.
constexpr uint16_t ENDLESS_REPEAT_WORD = 255;
// The chain given to a kind the record has no section for: the sheet's top-left
// corner, shown for good.
constexpr int FALLBACK_FRAME_PX = 10;
constexpr int32_t FALLBACK_FRAME_TICKS = 1;

// Exit codes, one per failure; the record's own three share code 1.
constexpr int RECORD_MALFORMED = 1;
constexpr int RECORD_ENDS_EARLY = 10;
constexpr int FRAME_NOT_MADE = 11;
constexpr int SECTION_WITHOUT_FRAMES = 12;

struct SectionTags {
    const char *start;
    const char *end;
};
const SectionTags SECTION_TAGS[OBJECT_STATE_COUNT] = {
    {"STOPPED       ", "ENDSTOPPED    "},
    {"JUMPING       ", "ENDJUMPING    "},
    {"RUNNING       ", "ENDRUNNING    "},
};

[[noreturn]] void fail(const char *message, int exitCode)
{
    endWithDataFailure(message, exitCode, KEEP_LIBRARY);
}

// A frame entry whose rectangle starts off the sheet or is empty, or a frame that cannot be made.
[[noreturn]] void failFrame()
{
    fail("Invalid datafile! 5", FRAME_NOT_MADE);
}

const unsigned char *take(RecordCursor *record, size_t n)
{
    const unsigned char *at = takeBytes(record, n);
    if (!at)
        fail("Invalid datafile! 4", RECORD_ENDS_EARLY);
    return at;
}

const unsigned char *takeUnit(RecordCursor *record)
{
    return take(record, ANIM_UNIT_BYTES);
}

FrameRect frameRectOf(const unsigned char *entry)
{
    const SheetArea area = unitArea(entry);
    return {area.x, area.y, area.x + area.w - 1, area.y + area.h - 1, readU16(entry + 10), readU16(entry + 12),
            nullptr};
}

// A frame that runs past the sheet's right or bottom edge is clipped there; the player's
// box takes the clipped size.
bool canCutFrame(const FrameRect &rect, const BITMAP *sheet)
{
    return canCutFromSheet(sheet, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

// Passes over the section's frame entries to its end tag and checks them; the cursor
// is left after the end tag. Returns how many there are.
int countFrames(RecordCursor *record, const char *endTag, const BITMAP *sheet)
{
    int frames = 0;
    for (const unsigned char *u = takeUnit(record); !matchesTag(u, ANIM_UNIT_BYTES, endTag); u = takeUnit(record)) {
        if (!canCutFrame(frameRectOf(u), sheet))
            failFrame();
        ++frames;
    }
    if (frames == 0)
        fail("Invalid datafile! 6", SECTION_WITHOUT_FRAMES);
    return frames;
}

// A new frame showing `rect` of the sheet, linked behind `previous`. On failure the
// frames already linked to `head` are released first.
AnimFrame *appendFrame(AnimFrame *head, AnimFrame *previous, const FrameRect &rect, BITMAP *sheet)
{
    auto *frame = static_cast<AnimFrame *>(calloc(1, sizeof(AnimFrame)));
    BITMAP *picture =
        frame ? create_sub_bitmap(sheet, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1)
              : nullptr;
    if (!picture) {
        free(frame);
        freeAnimChain(head);
        failFrame();
    }
    frame->bitmap = picture;
    frame->offX = rect.offX;
    frame->offY = rect.offY;
    frame->next = nullptr;
    previous->next = frame;
    return frame;
}

void startHead(AnimFrame *head, int16_t passCount)
{
    head->count = 0;
    head->offX = 0;
    head->offY = 0;
    head->repeatsLeft = passCount;
    head->next = nullptr;
}

void buildFallbackChain(FrameRect *rectList, AnimFrame *head, BITMAP *sheet)
{
    const FrameRect rect{0, 0, FALLBACK_FRAME_PX - 1, FALLBACK_FRAME_PX - 1, 0, 0, nullptr};
    if (!canCutFrame(rect, sheet))
        failFrame();
    startHead(head, ENDLESS_REPEATS);
    AnimFrame *frame = appendFrame(head, head, rect, sheet);
    frame->ticks = frame->count = FALLBACK_FRAME_TICKS;
    frame->repeats = frame->repeatsLeft = ENDLESS_REPEATS;
    frame->loopIndex = 1;
    frame->loop = frame;
    head->loop = frame;
    rectList->next = nullptr;
}

}  // namespace

void readObjAnims(const unsigned char *record, FrameRect *rectList, AnimFrame *head, int kind, BITMAP *sheet,
                  size_t recordSize)
{
    RecordCursor cursor{record, recordSize, 0};
    if (!matchesTag(take(&cursor, RECORD_MAGIC_BYTES), RECORD_MAGIC_BYTES, RECORD_MAGIC))
        fail("Invalid datafile! 1", RECORD_MALFORMED);
    take(&cursor, RECORD_SKIPPED_BYTES);
    if (!matchesTag(take(&cursor, RECORD_TAG_BYTES), RECORD_TAG_BYTES, "OBJANIMS  "))
        fail("Invalid datafile! 2", RECORD_MALFORMED);
    if (kind < 0 || kind >= OBJECT_STATE_COUNT)
        fail("Invalid datafile! 3", RECORD_MALFORMED);
    const SectionTags &tags = SECTION_TAGS[kind];

    // Units of other sections are passed over like any other.
    for (const unsigned char *u = takeUnit(&cursor); !matchesTag(u, ANIM_UNIT_BYTES, tags.start);
         u = takeUnit(&cursor)) {
        if (matchesTag(u, ANIM_UNIT_BYTES, "ENDOBJANIM    ")) {
            buildFallbackChain(rectList, head, sheet);
            return;
        }
    }
    const unsigned char *sectionHeader = takeUnit(&cursor);
    const uint16_t loopWord = readU16(sectionHeader);
    const uint16_t repeatWord = readU16(sectionHeader + 2);
    const auto loopFrame = static_cast<int16_t>(loopWord);
    const auto passCount = static_cast<int16_t>(repeatWord & 0xFF);
    const auto repeats = repeatWord == ENDLESS_REPEAT_WORD ? ENDLESS_REPEATS : static_cast<int16_t>(repeatWord);

    // Everything is checked before the first frame is made.
    const RecordCursor firstEntry = cursor;
    const int frameCount = countFrames(&cursor, tags.end, sheet);
    cursor = firstEntry;

    startHead(head, passCount);
    head->loopIndex = loopFrame;
    head->repeats = passCount;
    AnimFrame *loopTarget = nullptr;
    AnimFrame *previous = head;
    for (int i = 1; i <= frameCount; ++i) {
        const unsigned char *entry = takeUnit(&cursor);
        AnimFrame *frame = appendFrame(head, previous, frameRectOf(entry), sheet);
        frame->ticks = frame->count = readU16(entry);
        frame->repeats = frame->repeatsLeft = repeats;
        frame->loopIndex = loopFrame;
        if (i == loopFrame || !loopTarget)
            loopTarget = frame;
        previous = frame;
    }
    for (AnimFrame *f = head->next; f; f = f->next)
        f->loop = loopTarget;
    // A chain entered with no passes to play holds its loop target.
    head->loop = loopTarget;
    // The rectangles are decoded one entry at a time; nothing reads a list of them.
    rectList->next = nullptr;
}

void readPlayerAnims(Object *player, const DATAFILE *data)
{
    const DATAFILE &record = data[SLOT_OBJANIMS];
    auto *sheet = static_cast<BITMAP *>(data[SLOT_CHARACTER_SHEET].dat);
    // One list head serves the three readings; nothing reads what they hang on it.
    FrameRect rectList{};
    for (int kind = STOPPED; kind < OBJECT_STATE_COUNT; ++kind) {
        player->anims[kind] = AnimFrame{};
        readObjAnims(static_cast<const unsigned char *>(record.dat), &rectList, &player->anims[kind], kind, sheet,
                     static_cast<size_t>(record.size));
    }
}
