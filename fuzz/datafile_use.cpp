#include "datafile_use.h"

#include "fuzz_support.h"

#include "data/slots.h"

#include <allegro/internal/aintern.h>
#include <cstdint>

namespace {

constexpr int CANVAS_W_PX = 320;
constexpr int CANVAS_H_PX = 240;
// The canvas is the middle of a larger bitmap whose margin holds a value no 15-bit drawing
// makes (its top bit set): a drawing that writes past the canvas's rows changes it.
constexpr int GUARD_PX = 64;
constexpr uint16_t GUARD_VALUE = 0xA5A5;
// Timer calls given to a tune: each call plays the events that are due next.
constexpr int PLAYER_CALLS = 2000;
constexpr int SAMPLE_FULL_VOLUME = 255;
constexpr int SAMPLE_PAN_CENTRE = 127;
constexpr int SAMPLE_OWN_PITCH = 1000;
// Every printable character, and the texts the game writes.
constexpr const char *TEXTS[] = {
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
    "Press ENTER",
    "X:-2147483648 Y:123 VX:-36 VY:12 ST:2",
};

void (*timerCallback)(void) = nullptr;

int keepCallback(void (*proc)(void), long)
{
    timerCallback = proc;
    return 0;
}

void dropCallback(void (*proc)(void))
{
    if (timerCallback == proc)
        timerCallback = nullptr;
}

int startNothing()
{
    return 0;
}

void stopNothing() {}

TIMER_DRIVER stillTimer = {0,       "",           "",      "",      startNothing, stopNothing, keepCallback,
                           dropCallback, nullptr, nullptr, nullptr, nullptr, nullptr};

// A sum of the bytes, kept so that the reads are not left out.
volatile unsigned sink;

// Loops over whole blocks of pixels or bytes add nothing to the coverage, only time.
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))

NO_COVERAGE void readBytes(const void *bytes, size_t count)
{
    const auto *at = static_cast<const unsigned char *>(bytes);
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += at[i];
    sink = sink + sum;
}

void readBitmap(const BITMAP *picture)
{
    const size_t rowBytes = static_cast<size_t>(picture->w) * static_cast<size_t>(BYTES_PER_PIXEL(picture->vtable->color_depth));
    for (int y = 0; y < picture->h; ++y)
        readBytes(picture->line[y], rowBytes);
}

// The lines of an RLE sprite as the drawer walks them, never past its block.
void readRleSprite(const RLE_SPRITE *sprite)
{
    FUZZ_CHECK(sprite->color_depth == 15);
    const auto *word = reinterpret_cast<const int16_t *>(sprite->dat);
    const size_t words = static_cast<size_t>(sprite->size) / 2;
    size_t at = 0;
    for (int y = 0; y < sprite->h; ++y) {
        for (;;) {
            FUZZ_CHECK(at < words);
            const int16_t count = word[at++];
            if (static_cast<uint16_t>(count) == MASK_COLOR_15)
                break;
            if (count > 0) {
                FUZZ_CHECK(words - at >= static_cast<size_t>(count));
                readBytes(word + at, static_cast<size_t>(count) * 2);
                at += static_cast<size_t>(count);
            }
        }
    }
}

void drawBitmap(BITMAP *canvas, BITMAP *picture)
{
    // The collision probes read the sheets' pixels as 15-bit values.
    FUZZ_CHECK(bitmap_color_depth(picture) == 15);
    readBitmap(picture);
    blit(picture, canvas, 0, 0, 0, 0, CANVAS_W_PX, CANVAS_H_PX);
    masked_blit(picture, canvas, 3, 2, -5, 7, picture->w, picture->h);
    draw_sprite(canvas, picture, CANVAS_W_PX - picture->w / 2, -1);
    draw_sprite_h_flip(canvas, picture, -picture->w / 2, CANVAS_H_PX / 2);
    BITMAP *part = create_sub_bitmap(picture, 0, 0, picture->w, picture->h);
    set_trans_blender(0, 0, 0, 128);
    draw_trans_sprite(canvas, part, 1, 1);
    destroy_bitmap(part);
}

// The older format's 16-colour pictures stay at 8 bits, as the loader reads them without
// conversion: where the game shows no picture they are only read.
void useBitmap(BITMAP *canvas, BITMAP *picture, SlotUse use)
{
    if (bitmap_color_depth(picture) == 15 || use == USE_BLIT_PICTURE || use == USE_SHEET_PICTURE)
        drawBitmap(canvas, picture);
    else
        readBitmap(picture);
}

void readFont(const FONT *font)
{
    if (font->vtable == font_vtable_mono) {
        for (auto *range = static_cast<const FONT_MONO_DATA *>(font->data); range; range = range->next)
            for (int c = range->begin; c < range->end; ++c) {
                const FONT_GLYPH *glyph = range->glyphs[c - range->begin];
                readBytes(glyph->dat, static_cast<size_t>((glyph->w + 7) / 8) * static_cast<size_t>(glyph->h));
            }
        return;
    }
    FUZZ_CHECK(font->vtable == font_vtable_color);
    for (auto *range = static_cast<const FONT_COLOR_DATA *>(font->data); range; range = range->next)
        for (int c = range->begin; c < range->end; ++c)
            readBitmap(range->bitmaps[c - range->begin]);
}

void writeWithFont(BITMAP *canvas, FONT *font)
{
    readFont(font);
    for (const char *text : TEXTS) {
        textout_centre_ex(canvas, font, text, CANVAS_W_PX / 2, CANVAS_H_PX - text_height(font), makecol15(255, 255, 255), -1);
        textout_ex(canvas, font, text, -3, 5, -1, makecol15(0, 0, 40));
        sink = sink + static_cast<unsigned>(text_length(font, text));
    }
}

void readSample(const SAMPLE *sample)
{
    readBytes(sample->data, static_cast<size_t>(sample->len) * (sample->stereo ? 2 : 1) * (sample->bits == 8 ? 1 : 2));
}

void playSample(SAMPLE *sample)
{
    readSample(sample);
    play_sample(sample, SAMPLE_FULL_VOLUME, SAMPLE_PAN_CENTRE, SAMPLE_OWN_PITCH, FALSE);
    stop_sample(sample);
}

void readTune(const MIDI *tune)
{
    for (const auto &track : tune->track)
        if (track.data)
            readBytes(track.data, static_cast<size_t>(track.len));
}

// Played as the game plays it, looped or once, for a number of timer calls.
void playTune(MIDI *tune, int loop)
{
    readTune(tune);
    play_midi(tune, loop);
    for (int call = 0; call < PLAYER_CALLS && timerCallback; ++call)
        timerCallback();
    stop_midi();
}

void usePalette(const RGB *palette)
{
    for (int entry = 0; entry < PAL_SIZE; ++entry)
        FUZZ_CHECK(palette[entry].r < 64 && palette[entry].g < 64 && palette[entry].b < 64);
    set_palette(palette);
}

// The object as the game uses its slot, when it is of the use's type; false otherwise.
bool useAsGameDoes(BITMAP *canvas, const DATAFILE &object, SlotUse use)
{
    if (use == USE_TEXT_FONT && object.type == DAT_FONT)
        writeWithFont(canvas, static_cast<FONT *>(object.dat));
    else if (use == USE_PLAYED_SAMPLE && object.type == DAT_SAMPLE)
        playSample(static_cast<SAMPLE *>(object.dat));
    else if ((use == USE_LOOPED_TUNE || use == USE_ONCE_TUNE) && object.type == DAT_MIDI)
        playTune(static_cast<MIDI *>(object.dat), use == USE_LOOPED_TUNE);
    else if (use == USE_PALETTE && object.type == DAT_PALETTE)
        usePalette(static_cast<const RGB *>(object.dat));
    else
        return false;
    return true;
}

// Every object: pictures and sprites drawn wherever they are (the loader draws them to
// convert them), fonts, samples, tunes and palettes used only in the slots the game uses
// them from, and only read elsewhere.
void useObjects(BITMAP *canvas, const DATAFILE *data, bool topLevel)
{
    int slot = 0;
    for (const DATAFILE *object = data; object->type != DAT_END; ++object, ++slot) {
        FUZZ_CHECK(object->dat != nullptr);
        for (const DATAFILE_PROPERTY *property = object->prop; property && property->type != DAT_END; ++property)
            readBytes(property->dat, 1);
        const SlotUse use = topLevel && slot < DATA_SLOT_COUNT ? slotUse(slot) : USE_NONE;
        if (useAsGameDoes(canvas, *object, use))
            continue;
        switch (object->type) {
        case DAT_FILE:
            useObjects(canvas, static_cast<const DATAFILE *>(object->dat), false);
            break;
        case DAT_BITMAP:
            useBitmap(canvas, static_cast<BITMAP *>(object->dat), use);
            break;
        case DAT_RLE_SPRITE:
        case DAT_C_SPRITE:
        case DAT_XC_SPRITE:
            // Compiled sprites are RLE sprites in this build of Allegro.
            readRleSprite(static_cast<const RLE_SPRITE *>(object->dat));
            draw_rle_sprite(canvas, static_cast<const RLE_SPRITE *>(object->dat), -2, 3);
            break;
        case DAT_FONT:
            readFont(static_cast<const FONT *>(object->dat));
            break;
        case DAT_SAMPLE:
            readSample(static_cast<const SAMPLE *>(object->dat));
            break;
        case DAT_MIDI:
            readTune(static_cast<const MIDI *>(object->dat));
            break;
        default:
            readBytes(object->dat, static_cast<size_t>(object->size));
            break;
        }
    }
}

} // namespace

void installStillTimer()
{
    timer_driver = &stillTimer;
}

namespace {

NO_COVERAGE void fillGuard(BITMAP *frame)
{
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x)
            reinterpret_cast<uint16_t *>(frame->line[y])[x] = GUARD_VALUE;
}

NO_COVERAGE bool guardIntact(const BITMAP *frame)
{
    bool intact = true;
    for (int y = 0; y < frame->h; ++y) {
        const bool canvasRow = y >= GUARD_PX && y < GUARD_PX + CANVAS_H_PX;
        for (int x = 0; x < frame->w; ++x)
            if (!canvasRow || x < GUARD_PX || x >= GUARD_PX + CANVAS_W_PX)
                intact &= reinterpret_cast<const uint16_t *>(frame->line[y])[x] == GUARD_VALUE;
    }
    return intact;
}

} // namespace

void useDatafile(const DATAFILE *data)
{
    static BITMAP *frame = create_bitmap_ex(15, CANVAS_W_PX + 2 * GUARD_PX, CANVAS_H_PX + 2 * GUARD_PX);
    static BITMAP *canvas = create_sub_bitmap(frame, GUARD_PX, GUARD_PX, CANVAS_W_PX, CANVAS_H_PX);
    fillGuard(frame);
    useObjects(canvas, data, true);
    FUZZ_CHECK(guardIntact(frame));
}
