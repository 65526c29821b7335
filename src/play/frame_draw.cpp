#include "play/frame_draw.h"

#include "play/anim_playback.h"
#include "play/level_size.h"
#include "play/play_bounds.h"
#include "play/player.h"

#include <allegro.h>
#include <climits>
#include <cstdint>
#include <cstdio>

int cameraLag = 0;
int frameNumber = 0;
char statusText[STATUS_TEXT_SIZE];

namespace {

constexpr int SCREEN_MIDDLE_COL = SCREEN_WIDTH_PX / 2;
constexpr int SCREEN_MIDDLE_ROW = SCREEN_HEIGHT_PX / 2;
constexpr int STATUS_STRIP_COLOUR = 0;
constexpr int STATUS_TEXT_PIXEL = 255;  // a raw 15-bit pixel value, not a makecol15 colour
constexpr int TEXT_BACKGROUND_TRANSPARENT = -1;

// The camera runs ahead of a player at full speed, up to its full lead, and falls back
// when the player slows; a short lead settles with the smaller step.
constexpr int LEAD_MAX_PX = 140;
constexpr int LEAD_STEP_PX = 4;
constexpr int LEAD_SETTLE_STEP_PX = 2;
constexpr int LEAD_SETTLE_BELOW_PX = 8;
// The lead stops shrinking at this speed in its own direction, and above it against.
constexpr int LEAD_KEPT_SUBPX_PER_FRAME = 157;

// Deliberate: the two shrink rules mix < and <=, so a speed of 157 keeps a lead in its
// own direction but shrinks one against it, while 158 and 159 against it keep it. A
// released player coasting through 157 keeps its full lead in that frame.
void updateCameraLag(const Object &player)
{
    const int vx = player.vx;
    if (-LEAD_KEPT_SUBPX_PER_FRAME <= vx && vx < LEAD_KEPT_SUBPX_PER_FRAME && cameraLag < 0)
        cameraLag += LEAD_STEP_PX;
    if (-LEAD_KEPT_SUBPX_PER_FRAME < vx && vx <= LEAD_KEPT_SUBPX_PER_FRAME && cameraLag > 0)
        cameraLag -= LEAD_STEP_PX;
    if (-LEAD_SETTLE_BELOW_PX < cameraLag && cameraLag < 0 && vx < FULL_SPEED_SUBPX_PER_FRAME)
        cameraLag += LEAD_SETTLE_STEP_PX;
    if (0 < cameraLag && cameraLag < LEAD_SETTLE_BELOW_PX && vx > -FULL_SPEED_SUBPX_PER_FRAME)
        cameraLag -= LEAD_SETTLE_STEP_PX;
    if (vx >= FULL_SPEED_SUBPX_PER_FRAME && cameraLag > -LEAD_MAX_PX)
        cameraLag -= LEAD_STEP_PX;
    if (vx <= -FULL_SPEED_SUBPX_PER_FRAME && cameraLag < LEAD_MAX_PX)
        cameraLag += LEAD_STEP_PX;
    if (vx == 0 && int64_t{player.x} + player.w / 2 < SCREEN_MIDDLE_COL)
        cameraLag = 0;
}

// The lower limit first, so a level smaller than the screen gives a negative position.
int32_t withinLevel(int64_t target, int levelSize, int screenSize)
{
    int64_t cam = target < 0 ? 0 : target;
    const int64_t last = int64_t{levelSize} - screenSize;
    if (cam > last)
        cam = last;
    return boundedCoord(cam);
}

int32_t playerScreenY(const Object &player)
{
    const int64_t middle = int64_t{player.y} + player.h / 2;
    int64_t sy = middle < SCREEN_MIDDLE_ROW ? player.y : SCREEN_MIDDLE_ROW - player.h / 2;
    if (middle > int64_t{levelHeight} - SCREEN_MIDDLE_ROW)
        sy = int64_t{player.y} - (int64_t{levelHeight} - SCREEN_HEIGHT_PX);
    return boundedCoord(sy);
}

} // namespace

void drawObstacles(const Object *list, BITMAP *dest, int targetX, int targetY)
{
    const int32_t camX = withinLevel(targetX, levelWidth, SCREEN_WIDTH_PX);
    const int32_t camY = withinLevel(targetY, levelHeight, SCREEN_HEIGHT_PX);
    for (const Object *o = list->next; o; o = o->next)
        masked_blit(o->cur->bitmap, dest, 0, 0, boundedCoord(int64_t{o->x} - camX),
                    boundedCoord(int64_t{o->y} - camY), o->w, o->h);
}

void drawFrame(GameRun &run, int wallRight)
{
    Object &player = run.player;
    clear_bitmap(run.backBuffer);
    updateCameraLag(player);

    const int32_t targetX =
        boundedCoord(int64_t{player.cur->offX} + player.x - cameraLag - SCREEN_MIDDLE_COL);
    const int32_t camX = withinLevel(targetX, levelWidth, SCREEN_WIDTH_PX);
    const int32_t targetY = boundedCoord(int64_t{player.cur->offY} + player.y - SCREEN_MIDDLE_ROW);
    const int32_t sx = boundedCoord(int64_t{player.x} - camX);
    const int32_t sy = playerScreenY(player);

    blit(run.background, run.backBuffer, 0, 0, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    drawObstacles(run.obstacleList, run.backBuffer, targetX, targetY);
    animateAndDraw(&player.cur, &player, run.backBuffer, sx, sy,
                   player.facingLeft ? draw_sprite_h_flip : draw_sprite);
    rectfill(run.backBuffer, 0, STATUS_STRIP_TOP_ROW, SCREEN_WIDTH_PX - 1, SCREEN_HEIGHT_PX - 1,
             STATUS_STRIP_COLOUR);

    // A year of frames at 70 Hz would reach the end of an int; the count holds there.
    if (frameNumber < INT_MAX)
        ++frameNumber;
    std::snprintf(statusText, sizeof statusText, "%s   Frame %d   %d %d %d", wallRight ? "Y" : "N",
                  frameNumber, camX, boundedCoord(int64_t{player.x} + player.offX), sx);
    textout_centre_ex(run.backBuffer, run.statusFont, statusText, SCREEN_MIDDLE_COL, STATUS_STRIP_TOP_ROW,
                      STATUS_TEXT_PIXEL, TEXT_BACKGROUND_TRANSPARENT);
    run.showFrame(run.backBuffer);
}
