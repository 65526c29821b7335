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

// What the game does with each slot's object. The start-up check applies the limits of
// a use only to the slot of that use, and only when the slot holds the use's type; every
// other object, nested ones and those past the last slot included, is only loaded.
enum SlotUse {
    USE_NONE,             // loaded and unloaded, never read
    USE_BLIT_PICTURE,     // BMP blitted, clipped to the screen
    USE_SHEET_PICTURE,    // BMP cut into sub-bitmaps, drawn masked
    USE_LEVEL_RECORD,     // DATA: one obstacle built per unit
    USE_SPRITE_RECORD,    // DATA: a sub-bitmap of the level sheet per unit
    USE_ANIM_RECORD,      // DATA: a sub-bitmap of the character sheet per frame
    USE_LOOPED_TUNE,      // MIDI played with play_midi(tune, TRUE)
    USE_ONCE_TUNE,        // MIDI played with play_midi(tune, FALSE)
    USE_PALETTE,          // PAL copied whole and set with set_palette
    USE_TEXT_FONT,        // FONT written with by textout
    USE_PLAYED_SAMPLE,    // SAMP played with play_sample
};

// The use column of the table above, by slot number.
constexpr SlotUse slotUse(int slot)
{
    switch (slot) {
    case SLOT_SPLASH:
    case SLOT_TITLE:
        return USE_BLIT_PICTURE;
    case SLOT_LEVEL_SHEET:
    case SLOT_CHARACTER_SHEET:
        return USE_SHEET_PICTURE;
    case SLOT_LEVEL:
        return USE_LEVEL_RECORD;
    case SLOT_LEVEL_SPRITES:
        return USE_SPRITE_RECORD;
    case SLOT_OBJANIMS:
        return USE_ANIM_RECORD;
    case SLOT_LEVEL_MUSIC:
        return USE_LOOPED_TUNE;
    case SLOT_TITLE_MUSIC:
        return USE_ONCE_TUNE;
    case SLOT_LEVEL_PALETTE:
        return USE_PALETTE;
    case SLOT_STATUS_FONT:
    case SLOT_PROMPT_FONT:
        return USE_TEXT_FONT;
    case SLOT_JINGLE:
        return USE_PLAYED_SAMPLE;
    default:
        return USE_NONE;
    }
}

// The level backdrop is the level sheet's screen-sized area from this row down.
constexpr int BACKGROUND_TOP_PX = 202;
