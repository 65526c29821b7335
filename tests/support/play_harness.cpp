#include "support/play_harness.h"

#include "play/anim_playback.h"
#include "play/collision.h"
#include "play/frame_draw.h"
#include "play/player.h"
#include "data/level_reader.h"
#include "support/allegro_env.h"

#include <cstdlib>

const int BACKDROP_COLOUR = 0x0010;   // dark blue
const int OBSTACLE_COLOUR = 0x03E0;   // green
const int PLAYER_COLOURS[OBJECT_STATE_COUNT] = {0x7FE0, 0x03FF, 0x7C00};  // yellow, cyan, red

namespace {

// The harness's stand-in for the screen copy and the retrace: count the frame, keep it.
PlayHarness *current = nullptr;

void keepFrame(BITMAP *)
{
    ++current->framesShown;
}

void setKeys(FrameKeys keys)
{
    key[KEY_RIGHT] = keys.right ? 1 : 0;
    key[KEY_LEFT] = keys.left ? 1 : 0;
    key[KEY_LCONTROL] = keys.jump ? 1 : 0;
}

// A chain of one endless frame showing `picture`, as the animation reader builds it.
void buildStillChain(AnimFrame *head, AnimFrame *frame, BITMAP *picture)
{
    *frame = AnimFrame{};
    frame->bitmap = picture;
    frame->ticks = 1;
    frame->repeats = -1;
    frame->loopIndex = 1;
    frame->loop = frame;
    frame->next = nullptr;
    *head = AnimFrame{};
    head->repeatsLeft = 1;
    head->next = frame;
}

} // namespace

BITMAP *makeFilledPicture(int w, int h, int colour)
{
    BITMAP *picture = create_bitmap_ex(15, w, h);
    clear_to_color(picture, colour);
    return picture;
}

PlayHarness::PlayHarness(int levelW, int levelH)
{
    useAllegroWithoutScreen();
    current = this;
    levelWidth = levelW;
    levelHeight = levelH;
    snapMargin = 0;
    jumpActive = 0;
    cameraLag = 0;
    frameNumber = 0;
    setKeys(NO_KEYS);

    run.obstacleList = static_cast<Object *>(std::calloc(1, sizeof(Object)));
    run.background = makeFilledPicture(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX, BACKDROP_COLOUR);
    run.backBuffer = create_bitmap_ex(15, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    run.statusFont = font;
    run.fullScreen = TRUE;
    run.showFrame = keepFrame;
    pictures = {run.background, run.backBuffer};

    Object &p = run.player;
    for (int s = 0; s < OBJECT_STATE_COUNT; ++s) {
        BITMAP *picture = makeFilledPicture(PLAYER_WIDTH_PX, PLAYER_HEIGHT_PX, PLAYER_COLOURS[s]);
        pictures.push_back(picture);
        animFrames.push_back(new AnimFrame);
        buildStillChain(&p.anims[s], animFrames.back(), picture);
    }
    p.cur = &p.anims[STOPPED];
    p.state = STOPPED;
    p.x = PLAYER_START_X;
    p.y = 0;
    p.w = PLAYER_WIDTH_PX;
    p.h = PLAYER_HEIGHT_PX;
}

PlayHarness::~PlayHarness()
{
    for (Object *o = run.obstacleList->next; o;) {
        Object *next = o->next;
        std::free(o);
        o = next;
    }
    std::free(run.obstacleList);
    for (AnimFrame *f : animFrames)
        delete f;
    for (BITMAP *b : pictures)
        destroy_bitmap(b);
    setKeys(NO_KEYS);
    current = nullptr;
}

Object *PlayHarness::addPicture(BITMAP *picture, int x, int y)
{
    pictures.push_back(picture);
    auto *o = static_cast<Object *>(std::calloc(1, sizeof(Object)));
    o->anims[0].bitmap = picture;
    o->anims[0].loop = &o->anims[0];
    o->anims[0].ticks = o->anims[0].count = 70;
    o->anims[1].loop = &o->anims[1];
    o->cur = &o->anims[0];
    o->x = x;
    o->y = y;
    o->w = picture->w;
    o->h = picture->h;
    Object *last = run.obstacleList;
    while (last->next)
        last = last->next;
    last->next = o;
    return o;
}

Object *PlayHarness::addBlock(int x, int y, int w, int h)
{
    return addPicture(makeFilledPicture(w, h, OBSTACLE_COLOUR), x, y);
}

Object *PlayHarness::addShape(int x, int y, int w, int h, int (*surface)(int column, int width, int height))
{
    BITMAP *picture = makeFilledPicture(w, h, MASK_COLOR_15);
    for (int c = 0; c < w; ++c)
        if (surface(c, w, h) < h)
            vline(picture, c, surface(c, w, h), h - 1, OBSTACLE_COLOUR);
    return addPicture(picture, x, y);
}

FrameRecord PlayHarness::frame(FrameKeys keys)
{
    setKeys(keys);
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
    for (int still = 0, n = 0; still < 2 && n < SETTLE_FRAME_LIMIT; ++n) {
        const int y = run.player.y;
        const FrameRecord r = frame(NO_KEYS);
        still = (r.vy == 0 && r.y == y && r.vx == 0) ? still + 1 : 0;
    }
}

// Until the game library has its own, stand-ins with the same behaviour (weak, so the
// real ones win wherever they are linked).
__attribute__((weak)) int levelWidth = DEFAULT_LEVEL_WIDTH_PX;
__attribute__((weak)) int levelHeight = DEFAULT_LEVEL_HEIGHT_PX;

__attribute__((weak)) void animateAndDraw(AnimFrame **cur, Object *owner, BITMAP *dest, int x, int y,
                                          DrawSpriteFn drawFn)
{
    AnimFrame *f = *cur;
    const int prevX = f->offX, prevY = f->offY;
    if (f->count == 0) {
        AnimFrame *g;
        if (f->next && f->repeatsLeft != 0) {
            g = f->next;
            g->repeatsLeft = f->repeatsLeft;
        } else if (f->repeatsLeft != 0 && f->repeats != -1) {
            --f->repeatsLeft;
            f->loop->repeatsLeft = f->repeatsLeft;
            g = f->loop;
        } else {
            g = f->loop;
        }
        *cur = g;
        g->count = g->ticks;
    }
    AnimFrame *n = *cur;
    --n->count;
    if (owner) {
        owner->x += owner->offX - n->offX;
        owner->y += owner->offY - n->offY;
        owner->offX = n->offX;
        owner->offY = n->offY;
    }
    drawFn(dest, n->bitmap, prevX ? x + prevX - n->offX : x, prevY ? y + prevY - n->offY : y);
}

__attribute__((weak)) int nextFrameWidth(const AnimFrame *cur)
{
    return (cur->next ? cur->next : cur->loop)->bitmap->w;
}

__attribute__((weak)) int nextFrameHeight(const AnimFrame *cur)
{
    return (cur->next ? cur->next : cur->loop)->bitmap->h;
}
