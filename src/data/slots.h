#pragma once
// Fixed positions of the objects in krv.dat; nothing is looked up by name.
enum DataSlot {
    SLOT_SPLASH = 0,          // BITMAP, at least 320x240
    SLOT_LEVEL_SHEET = 3,     // BITMAP: the backdrop from BACKGROUND_TOP_PX down, and the level sprites
    SLOT_LEVEL = 4,           // DAT_DATA "LEVEL"
    SLOT_LEVEL_MUSIC = 5,     // MIDI, looped
    SLOT_LEVEL_PALETTE = 6,   // PALETTE
    SLOT_LEVEL_SPRITES = 7,   // DAT_DATA "LVLSPRITES"
    SLOT_CHARACTER_SHEET = 8, // BITMAP
    SLOT_OBJANIMS = 10,       // DAT_DATA "OBJANIMS"
    SLOT_STATUS_FONT = 11,    // FONT
    SLOT_JINGLE = 12,         // SAMPLE
    SLOT_TITLE = 13,          // BITMAP
    SLOT_TITLE_MUSIC = 14,    // MIDI, played once
    SLOT_PROMPT_FONT = 15,    // FONT
};
constexpr int DATA_SLOT_COUNT = 16;

// The level backdrop is the level sheet's screen-sized area from this row down.
constexpr int BACKGROUND_TOP_PX = 202;
