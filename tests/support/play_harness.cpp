/*
 * Drives the game's own update and drawing code one frame at a time, without a display. The
 * constructor resets the play globals and sets up an empty level with a plain backdrop and a
 * one-frame player; obstacles or real game data are added before frames run. frame() sets the
 * keys, updates the player, draws, and returns a snapshot. The globals, Allegro's key array and
 * `current` are shared by the whole process, so two harnesses must not be in use at once.
 */
#include "support/play_harness.h"

#include "data/anim_reader.h"
#include "data/level_reader.h"
#include "data/slots.h"
#include "play/anim_playback.h"
#include "play/collision.h"
#include "play/frame_draw.h"
#include "play/object_list.h"
#include "play/pad_state.h"
#include "play/player.h"
#include "support/allegro_env.h"

#include <cstdlib>
#include <string>

const int BACKDROP_COLOUR = 0x0010;   // dark blue
const int OBSTACLE_COLOUR = 0x03E0;   // green
const int PLAYER_COLOURS[OBJECT_STATE_COUNT] = {0x7FE0, 0x03FF, 0x7C00};  // yellow, cyan, red

namespace {

// The harness's stand-in for the screen copy and the retrace: count the frame, keep it.
PlayHarness *current = nullptr;

// The callback receives only a bitmap, so it finds its harness through `current`, which has to be
// set before any frame is drawn.
void keepFrame(BITMAP *)
{
    ++current->framesShown;
}

// Writes straight into Allegro's key array, where the game code looks for input; other keys are
// left as they are.
void setKeys(FrameKeys keys)
{
    key[KEY_RIGHT] = keys.right ? 1 : 0;
    key[KEY_LEFT] = keys.left ? 1 : 0;
    key[KEY_LCONTROL] = keys.jump ? 1 : 0;
}

// A chain of one endless frame showing `picture`, as the animation reader builds it.
void buildStillChain(AnimFrame *head, AnimFrame *frame, BITMAP *picture)
{
    frame->bitmap = picture;
    frame->ticks = 1;
    frame->repeats = -1;
    frame->loopIndex = 1;
    // The frame loops to itself, which together with the repeats of -1 keeps it showing for good.
    frame->loop = frame;
    frame->next = nullptr;
    *head = AnimFrame{};
    head->repeatsLeft = 1;
    head->next = frame;
}

} // namespace

BITMAP *makeFilledPicture(int w, int h, int colour)
{
    // The depth is given explicitly, so pictures are 15-bit whatever the current colour depth is.
    BITMAP *picture = create_bitmap_ex(15, w, h);
    clear_to_color(picture, colour);
    return picture;
}

PlayHarness::PlayHarness(int levelW, int levelH)
{
    // Comes first because the bitmaps created below need Allegro installed.
    useAllegroWithoutScreen();
    current = this;
    // These globals outlive a harness, so values left by an earlier test would otherwise carry
    // over into this one.
    levelWidth = levelW;
    levelHeight = levelH;
    snapMargin = 0;
    jumpActive = 0;
    padState = {};
    cameraLag = 0;
    frameNumber = 0;
    setKeys(NO_KEYS);

    run.obstacleList = static_cast<Object *>(std::calloc(1, sizeof(Object)));
    run.background = makeFilledPicture(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX, BACKDROP_COLOUR);
    run.backBuffer = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    // Allegro's built-in font serves until useGameData replaces it.
    run.statusFont = font;
    run.fullScreen = TRUE;
    run.showFrame = keepFrame;

    Object &p = run.player;
    // Each state gets its own colour, so a pixel of the drawn player tells which state was shown.
    for (int s = 0; s < OBJECT_STATE_COUNT; ++s) {
        auto *frame = static_cast<AnimFrame *>(std::calloc(1, sizeof(AnimFrame)));
        animFrames.push_back(frame);
        buildStillChain(&p.anims[s], frame,
                        makeFilledPicture(PLAYER_WIDTH_PX, PLAYER_HEIGHT_PX, PLAYER_COLOURS[s]));
    }
    placePlayerAtStart(&p);
}

PlayHarness::~PlayHarness()
{
    // The level goes first, because its obstacles still point at the pictures destroyed next.
    releaseLevel(run);
    for (BITMAP *b : pictures)
        destroy_bitmap(b);
    setKeys(NO_KEYS);
    current = nullptr;
}

BITMAP *PlayHarness::keep(BITMAP *picture)
{
    pictures.push_back(picture);
    return picture;
}

Object *PlayHarness::addPicture(BITMAP *picture, int x, int y)
{
    Object *o = newObstacle(picture, x, y, 0, 0, 0);
    appendObject(run.obstacleList, o);
    return o;
}

Object *PlayHarness::addBlock(int x, int y, int w, int h)
{
    return addPicture(keep(makeFilledPicture(w, h, OBSTACLE_COLOUR)), x, y);
}

// The picture starts fully transparent and each column is filled from its surface row to the
// bottom. With w = h = 4 and a surface that returns the column, column 0 is solid in rows 0 to 3
// and column 3 only in row 3. A result of h or more leaves the column open.
Object *PlayHarness::addShape(int x, int y, int w, int h, int (*surface)(int column, int width, int height))
{
    BITMAP *picture = makeFilledPicture(w, h, MASK_COLOR_15);
    for (int c = 0; c < w; ++c)
        if (surface(c, w, h) < h)
            vline(picture, c, surface(c, w, h), h - 1, OBSTACLE_COLOUR);
    return addPicture(keep(picture), x, y);
}

void PlayHarness::useGameData(DATAFILE *gameData)
{
    auto *sheet = static_cast<BITMAP *>(gameData[SLOT_LEVEL_SHEET].dat);
    destroy_bitmap(run.background);
    // A sub-bitmap shares the sheet's pixels instead of copying them, which is why the datafile
    // has to stay loaded.
    run.background = create_sub_bitmap(sheet, 0, BACKGROUND_TOP_PX, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    run.statusFont = static_cast<FONT *>(gameData[SLOT_STATUS_FONT].dat);
    readLevel(gameData, SLOT_LEVEL_SHEET, SLOT_LEVEL_SPRITES, SLOT_LEVEL, run.obstacleList, run.spriteTable);
    useCharacter(gameData);
}

void PlayHarness::useCharacter(DATAFILE *gameData)
{
    Object &p = run.player;
    // These pointers refer to frames in the chains freed next. The vector stays empty afterwards,
    // so it cannot be used to look up the loaded character's frames.
    animFrames.clear();
    for (AnimFrame &head : p.anims)
        freeAnimChain(&head);
    readPlayerAnims(&p, gameData);
    placePlayerAtStart(&p);
}

FrameRecord PlayHarness::frame(FrameKeys keys)
{
    setKeys(keys);
    // The result of the update is handed on to drawFrame and recorded, so both see the same value
    // for this frame.
    const int wallRight = updatePlayer(&run.player, run.obstacleList);
    drawFrame(run, wallRight);
    const Object &p = run.player;
    return {p.x, p.y, p.vx, p.vy, p.state, p.facingLeft, wallRight, jumpActive, cameraLag, statusText};
}

std::vector<FrameRecord> PlayHarness::runFrames(int count, FrameKeys keys)
{
    std::vector<FrameRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back(frame(keys));
    return records;
}

void PlayHarness::settle()
{
    constexpr int SETTLE_FRAME_LIMIT = 10000;
    // Two still frames in a row are required, and any movement restarts the count. The limit ends
    // the loop for a player who never comes to rest, without reporting it.
    for (int still = 0, n = 0; still < 2 && n < SETTLE_FRAME_LIMIT; ++n) {
        const int y = run.player.y;
        const FrameRecord r = frame(NO_KEYS);
        still = (r.vy == 0 && r.y == y && r.vx == 0) ? still + 1 : 0;
    }
}

