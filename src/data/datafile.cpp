#include "data/datafile.h"

#include "data/printable_text.h"
#include "data/slots.h"
#include "play/dimensions.h"

#include <cstdio>

DATAFILE *gameData = nullptr;

namespace {

struct SlotNeed {
    int slot;
    int type;
    int minWidth;  // bitmaps only
    int minHeight;
};

// Pictures are cut and copied as Allegro does it, clipped at their right and bottom
// edges. The splash must fill the screen; the backdrop is cut from the level sheet at
// (0, BACKGROUND_TOP_PX), an origin that must lie on the sheet; the title picture may be
// of any size.
constexpr int BACKDROP_ORIGIN_MIN_WIDTH_PX = 1;
constexpr int BACKDROP_ORIGIN_MIN_HEIGHT_PX = BACKGROUND_TOP_PX + 1;

constexpr SlotNeed SLOT_NEEDS[] = {
    {SLOT_SPLASH, DAT_BITMAP, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX},
    {SLOT_LEVEL_SHEET, DAT_BITMAP, BACKDROP_ORIGIN_MIN_WIDTH_PX, BACKDROP_ORIGIN_MIN_HEIGHT_PX},
    {SLOT_LEVEL, DAT_DATA, 0, 0},
    {SLOT_LEVEL_MUSIC, DAT_MIDI, 0, 0},
    {SLOT_LEVEL_PALETTE, DAT_PALETTE, 0, 0},
    {SLOT_LEVEL_SPRITES, DAT_DATA, 0, 0},
    {SLOT_CHARACTER_SHEET, DAT_BITMAP, 0, 0},
    {SLOT_OBJANIMS, DAT_DATA, 0, 0},
    {SLOT_STATUS_FONT, DAT_FONT, 0, 0},
    {SLOT_JINGLE, DAT_SAMPLE, 0, 0},
    {SLOT_TITLE, DAT_BITMAP, 0, 0},
    {SLOT_TITLE_MUSIC, DAT_MIDI, 0, 0},
    {SLOT_PROMPT_FONT, DAT_FONT, 0, 0},
};

// Four bytes, each shown as \xNN at worst.
constexpr size_t TYPE_NAME_SIZE = 4 * 4 + 1;

// The four characters of a datafile type id, trailing spaces dropped ("BMP", "MIDI"),
// in printable text: a damaged file may hold any bytes there.
void typeName(int type, char name[TYPE_NAME_SIZE])
{
    const char bytes[4] = {static_cast<char>((type >> 24) & 0xFF), static_cast<char>((type >> 16) & 0xFF),
                           static_cast<char>((type >> 8) & 0xFF), static_cast<char>(type & 0xFF)};
    size_t length = sizeof bytes;
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    printableText(bytes, length, name, TYPE_NAME_SIZE);
}

// The objects before the end marker, counted no further than the slots the game reads,
// so that a short array is never read past its marker.
int slotsPresent(const DATAFILE *data)
{
    int count = 0;
    while (count < DATA_SLOT_COUNT && data[count].type != DAT_END)
        ++count;
    return count;
}

} // namespace

int findBadSlot(const DATAFILE *data, char *problem, size_t size)
{
    const int count = slotsPresent(data);
    for (const SlotNeed &need : SLOT_NEEDS) {
        char wanted[TYPE_NAME_SIZE];
        typeName(need.type, wanted);
        if (need.slot >= count) {
            snprintf(problem, size, "slot %d is missing (the file holds %d objects)", need.slot, count);
            return need.slot;
        }
        const DATAFILE &object = data[need.slot];
        if (object.type != need.type) {
            char found[TYPE_NAME_SIZE];
            typeName(object.type, found);
            snprintf(problem, size, "slot %d holds %s, not %s", need.slot, found, wanted);
            return need.slot;
        }
        if (need.type != DAT_BITMAP)
            continue;
        const BITMAP *picture = static_cast<const BITMAP *>(object.dat);
        if (picture->w < need.minWidth || picture->h < need.minHeight) {
            snprintf(problem, size, "slot %d holds a %dx%d BMP, smaller than %dx%d", need.slot, picture->w,
                     picture->h, need.minWidth, need.minHeight);
            return need.slot;
        }
    }
    return -1;
}
