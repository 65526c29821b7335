#include "play/player.h"

#include "play/anim_playback.h"
#include "play/collision.h"
#include "play/pad_state.h"
#include "play/play_bounds.h"

#include <allegro.h>
#include <cstdint>
#include <cstdlib>

int jumpActive = 0;

namespace {

constexpr int RUN_ACCEL_SUBPX_PER_FRAME2 = 3;
constexpr int FRICTION_SUBPX_PER_FRAME2 = 2;
constexpr int RUNNING_SPEED_MIN_SUBPX_PER_FRAME = 148;
constexpr int JUMP_SPEED_SUBPX_PER_FRAME = -100;

void steerRight(Object *p)
{
    if ((key[KEY_RIGHT] || padState.right) && p->vx < FULL_SPEED_SUBPX_PER_FRAME) {
        p->vx += RUN_ACCEL_SUBPX_PER_FRAME2;
        p->facingLeft = 0;
    } else if (p->vx > 0) {
        p->vx -= FRICTION_SUBPX_PER_FRAME2;
    }
}

void steerLeft(Object *p)
{
    if ((key[KEY_LEFT] || padState.left) && p->vx > -FULL_SPEED_SUBPX_PER_FRAME) {
        p->vx -= RUN_ACCEL_SUBPX_PER_FRAME2;
        p->facingLeft = 1;
    } else if (p->vx < 0) {
        p->vx += FRICTION_SUBPX_PER_FRAME2;
    }
}

// A fall past every obstacle never ends: the speed saturates instead of wrapping.
void fall(Object *p)
{
    p->vy = p->vy > INT32_MAX - GRAVITY_SUBPX_PER_FRAME2 ? INT32_MAX : p->vy + GRAVITY_SUBPX_PER_FRAME2;
}

// Whole pixels of the speeds; positions are held a long way outside any level.
void move(Object *p)
{
    p->x = boundedCoord(int64_t{p->x} + p->vx / SUBPIXELS_PER_PX);
    p->y = boundedCoord(int64_t{p->y} + p->vy / SUBPIXELS_PER_PX);
    if (p->x < 0) {
        p->x = 0;
        p->vx = 0;
    }
}

bool runningSpeed(const Object *p)
{
    return std::abs(p->vx) >= RUNNING_SPEED_MIN_SUBPX_PER_FRAME;
}

void land(Object *p, const Object *ground)
{
    p->y = surfaceY(*ground, p->x + p->w / 2 - ground->x) - p->h;
    p->vy = 0;
    if (!runningSpeed(p) && p->state != STOPPED)
        enterState(p, STOPPED);
    if (runningSpeed(p) && p->state != RUNNING)
        enterState(p, RUNNING);
}

} // namespace

void placePlayerAtStart(Object *player)
{
    player->cur = &player->anims[STOPPED];
    player->state = STOPPED;
    player->x = PLAYER_START_X_PX;
    player->y = PLAYER_START_Y_PX;
    player->vx = 0;
    player->vy = 0;
    player->w = PLAYER_START_W_PX;
    player->h = PLAYER_START_H_PX;
    player->offX = 0;
    player->offY = 0;
    player->facingLeft = 0;
}

void enterState(Object *player, ObjectState s)
{
    player->cur = &player->anims[s];
    player->anims[s].offX = player->offX;
    player->anims[s].offY = player->offY;
    player->state = s;
}

int updatePlayer(Object *player, const Object *obstacleList)
{
    // Deliberate: right is steered first and left on what right left. A coasting odd
    // speed therefore settles at +1 from either side (right's friction takes 1 to -1,
    // left's brings it back), and both keys held cancel each frame and face left.
    steerRight(player);
    steerLeft(player);
    if (!findSupport(*player, obstacleList))
        fall(player);
    move(player);

    if (jumpActive && player->state != JUMPING)
        enterState(player, JUMPING);
    if (runningSpeed(player) && player->state != JUMPING && player->state != RUNNING)
        enterState(player, RUNNING);
    if (const Object *ground = findGround(*player, obstacleList))
        land(player, ground);

    player->w = nextFrameWidth(player->cur);
    player->h = nextFrameHeight(player->cur);

    int wallRight = FALSE;
    if (const Object *wall = findRightWall(*player, obstacleList)) {
        player->x = wall->x - player->w;
        player->vx = 0;
        wallRight = TRUE;
    }
    // Deliberate: the player's first column is left on the wall's last one, one column
    // inside it. The left-wall probe needs two columns of overlap, so it does not find
    // this place again; a player held against the wall creeps in a pixel and is put back.
    if (const Object *wall = findLeftWall(*player, obstacleList)) {
        player->x = wall->x + wall->w - 1;
        player->vx = 0;
    }

    // Deliberate: landing set vy to 0 above, so a landing with CONTROL held jumps again
    // in the same frame: with CONTROL held the player bounces from landing to landing.
    if ((key[KEY_LCONTROL] || padState.jump) && findSupport(*player, obstacleList) && player->vy == 0) {
        player->vy = JUMP_SPEED_SUBPX_PER_FRAME;
        jumpActive = 1;
    } else if (player->vy >= 0) {
        jumpActive = 0;
    }
    return wallRight;
}
