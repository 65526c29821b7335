#pragma once
// Fixed positions of the objects in krv.dat; nothing is looked up by name. This is also
// the build's table (tools/slot_table.cmake packs krv.dat in this order): each slot's
// comment starts with its Allegro type; the slots left out hold a few bytes nothing reads.
enum DataSlot {
    SLOT_SPLASH = 0,          // DAT_BITMAP, at least 320x240
    SLOT_LEVEL_SHEET = 3,     // DAT_BITMAP: the backdrop from BACKGROUND_TOP_PX down, and the level sprites
    SLOT_LEVEL = 4,           // DAT_DATA "LEVEL"
    SLOT_LEVEL_MUSIC = 5,     // DAT_MIDI, looped
    SLOT_LEVEL_PALETTE = 6,   // DAT_PALETTE
    SLOT_LEVEL_SPRITES = 7,   // DAT_DATA "LVLSPRITES"
    SLOT_CHARACTER_SHEET = 8, // DAT_BITMAP
    SLOT_OBJANIMS = 10,       // DAT_DATA "OBJANIMS"
    SLOT_STATUS_FONT = 11,    // DAT_FONT
    SLOT_JINGLE = 12,         // DAT_SAMPLE
    SLOT_TITLE = 13,          // DAT_BITMAP
    SLOT_TITLE_MUSIC = 14,    // DAT_MIDI, played once
    SLOT_PROMPT_FONT = 15,    // DAT_FONT
};
constexpr int DATA_SLOT_COUNT = 16;

// The level backdrop is the level sheet's screen-sized area from this row down.
constexpr int BACKGROUND_TOP_PX = 202;
