#pragma once
// Frame-by-frame play without a screen: each frame sets the keys, runs updatePlayer and
// drawFrame on a memory back buffer, and keeps the frame instead of showing it.
#include "play/game_run.h"
#include "play/player.h"

#include <allegro.h>
#include <string>
#include <vector>

struct FrameKeys {
    bool right = false;
    bool left = false;
    bool jump = false;
};

constexpr FrameKeys NO_KEYS{};
constexpr FrameKeys RIGHT_KEY{true, false, false};
constexpr FrameKeys LEFT_KEY{false, true, false};
constexpr FrameKeys JUMP_KEY{false, false, true};

// What a frame left behind, read after drawFrame.
struct FrameRecord {
    int x, y, vx, vy;
    ObjectState state;
    int facingLeft;
    int wallRight;
    int jumpActive;
    int cameraLag;
    std::string status;
};

// Colours the harness draws with, so composed frames can be checked by pixel.
extern const int BACKDROP_COLOUR;
extern const int OBSTACLE_COLOUR;
extern const int PLAYER_COLOURS[OBJECT_STATE_COUNT];
// The harness's player frames are the size of the start box.
constexpr int PLAYER_WIDTH_PX = PLAYER_START_W_PX;
constexpr int PLAYER_HEIGHT_PX = PLAYER_START_H_PX;

// One game run with its own level; every play global starts afresh.
struct PlayHarness {
    GameRun run{};
    std::vector<BITMAP *> pictures;      // obstacle pictures released by the harness
    std::vector<AnimFrame *> animFrames; // the player's frame in each state, owned by its chain
    int framesShown = 0;

    PlayHarness(int levelW, int levelH);
    ~PlayHarness();
    PlayHarness(const PlayHarness &) = delete;
    PlayHarness &operator=(const PlayHarness &) = delete;

    Object &player() { return run.player; }
    // Obstacles, appended in list order. addPicture leaves the picture to the caller, who
    // may share it between obstacles as the sprite table does; keep() hands one to the harness.
    Object *addPicture(BITMAP *picture, int x, int y);
    BITMAP *keep(BITMAP *picture);
    Object *addBlock(int x, int y, int w, int h);
    // Solid from row surface(c) down in column c.
    Object *addShape(int x, int y, int w, int h, int (*surface)(int column, int width, int height));
    // The level, the character, the backdrop and the status font of a loaded krv.dat, set
    // up as the game does it. The datafile must outlive the harness.
    void useGameData(DATAFILE *gameData);
    // Only the character of a loaded krv.dat, at the start, for a level of the test's own.
    void useCharacter(DATAFILE *gameData);
    FrameRecord frame(FrameKeys keys);
    // Runs frames with `keys` and gives the record of each.
    std::vector<FrameRecord> runFrames(int count, FrameKeys keys);
    // No keys until the player stands still on the ground.
    void settle();
};

// A w x h picture of one colour.
BITMAP *makeFilledPicture(int w, int h, int colour);
