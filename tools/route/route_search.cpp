// Records a run along one of the level's routes: searches for keys, four frames at a time,
// that take the game's character from the start to the right wall through the route's way
// points, and writes them in the form tests/content/routes/*.run take.
//
//     route_search <route.run> <out.run> [beam-width [states-per-patch]]
//
// run in the build folder (it plays the krv.dat there, or in $KRV_BUILD_DIR).
// The way points and the comment lines come from <route.run>; its keys are not used. The
// search is a beam: of all the states reached after each four frames it keeps the ones
// nearest the goal by a map of the level (how many frames a player might need from each
// 8-pixel cell, over floors, up to a jump above them and down any drop, never outside a
// way point's band). The found keys are replayed in the play harness, as the route test
// does, before they are written.
#include "play/anim_playback.h"
#include "play/collision.h"
#include "play/level_size.h"
#include "play/player.h"
#include "content/shipped_level.h"
#include "support/built_files.h"
#include "support/level_world.h"
#include "support/play_harness.h"
#include "support/route_recording.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int CELL_PX = 8;
constexpr int STEP_FRAMES = 4;
constexpr int THIN_SOLID_PX = 32;      // ledges are thinner than this, walls and ground thicker
constexpr int DEFAULT_BEAM = 1500;
constexpr int PATCH_PX = 32;
constexpr int DEFAULT_PATCH_STATES = 12;
constexpr int BUCKET_PX = 512;           // obstacles are searched in buckets this wide...
constexpr int BUCKET_REACH_PX = 512;     // ...with all that reach this far beyond them
constexpr int MAX_STEPS = 6000;
constexpr int STALL_STEPS = 400;         // give up when the best state gets no nearer for this long
constexpr float RUN_PX_PER_FRAME = 13.0F;
constexpr float NO_WAY = std::numeric_limits<float>::infinity();

const FrameKeys ACTIONS[] = {{true, false, false}, {true, false, true}, {false, false, false},
                             {false, true, false}, {false, true, true}, {false, false, true}};

// How many frames a player might need from each cell to the right wall.
struct CostMap {
    int cols = 0, rows = 0;
    std::vector<float> cost;

    float at(int c, int r) const
    {
        return c < 0 || r < 0 || c >= cols || r >= rows ? NO_WAY : cost[static_cast<size_t>(r) * cols + c];
    }
};

// A cell is open when the player's box, centred on it with its feet in it, is clear of
// solid pixels above that cell, and outside no way point's band.
CostMap buildCostMap(const LevelWorld &world, const std::vector<WayPoint> &wayPoints)
{
    CostMap m;
    m.cols = world.w / CELL_PX;
    m.rows = world.h / CELL_PX;
    const int n = m.cols * m.rows;
    // solid counts per cell, then a prefix sum over cells
    std::vector<int> sum(static_cast<size_t>(m.cols + 1) * (m.rows + 1), 0);
    auto s = [&](int c, int r) -> int & { return sum[static_cast<size_t>(r) * (m.cols + 1) + c]; };
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c) {
            int k = 0;
            for (int y = r * CELL_PX; y < (r + 1) * CELL_PX; ++y)
                for (int x = c * CELL_PX; x < (c + 1) * CELL_PX; ++x)
                    k += world.at(x, y);
            s(c + 1, r + 1) = k + s(c, r + 1) + s(c + 1, r) - s(c, r);
        }
    auto solidIn = [&](int c0, int r0, int c1, int r1) {  // cells [c0, c1) x [r0, r1)
        c0 = std::max(c0, 0), r0 = std::max(r0, 0), c1 = std::min(c1, m.cols), r1 = std::min(r1, m.rows);
        return c0 < c1 && r0 < r1 && s(c1, r1) - s(c0, r1) - s(c1, r0) + s(c0, r0) > 0;
    };
    const int halfW = PLAYER_START_W_PX / 2 / CELL_PX;
    const int tall = PLAYER_START_H_PX / CELL_PX;  // cells of the box above the one its feet are in
    std::vector<uint8_t> open(static_cast<size_t>(n), 0);
    std::vector<int> above(static_cast<size_t>(n), 0);  // rows of cells above the floor under it
    for (int c = 0; c < m.cols; ++c) {
        int floorRow = m.rows;
        for (int r = m.rows - 1; r >= 0; --r) {
            if (solidIn(c, r, c + 1, r + 1))
                floorRow = r;
            const size_t i = static_cast<size_t>(r) * m.cols + c;
            above[i] = floorRow - r;
            open[i] = !solidIn(c - halfW, r - tall, c + halfW + 1, r);
        }
    }
    // A jump rises through a ledge from below (the cells of a thin solid with air under
    // it) only where a wall on the right holds the player: anywhere else the ledge's left
    // end is a wall that pushes a rising player out from under it.
    std::vector<uint8_t> thin(open.size(), 0), thick(open.size(), 0);
    for (int c = 0; c < m.cols; ++c)
        for (const auto &[first, end] : world.runs[static_cast<size_t>(c * CELL_PX + CELL_PX / 2)])
            for (int r = first / CELL_PX; r <= (end - 1) / CELL_PX; ++r)
                (end - first <= THIN_SOLID_PX && end < world.h ? thin : thick)[static_cast<size_t>(r) * m.cols + c] = 1;
    std::vector<uint8_t> throughUp(open.size(), 0);
    const int holdCells = PLAYER_START_W_PX / CELL_PX + 1;
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            for (int k = 1; k <= holdCells && c + k < m.cols && thin[static_cast<size_t>(r) * m.cols + c]; ++k)
                if (thick[static_cast<size_t>(r) * m.cols + c + k])
                    throughUp[static_cast<size_t>(r) * m.cols + c] = 1;
    // Where a rising player's box meets nothing but such ledges.
    std::vector<int> hardSum(sum.size(), 0);
    auto hs = [&](int c, int r) -> int & { return hardSum[static_cast<size_t>(r) * (m.cols + 1) + c]; };
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c) {
            const size_t i = static_cast<size_t>(r) * m.cols + c;
            hs(c + 1, r + 1) = ((thin[i] || thick[i]) && !throughUp[i]) + hs(c, r + 1) + hs(c + 1, r) - hs(c, r);
        }
    std::vector<uint8_t> risingOpen(open.size(), 0);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c) {
            const int c0 = std::max(c - halfW, 0), r0 = std::max(r - tall, 0);
            const int c1 = std::min(c + halfW + 1, m.cols), r1 = r;
            risingOpen[static_cast<size_t>(r) * m.cols + c] = hs(c1, r1) - hs(c0, r1) - hs(c1, r0) + hs(c0, r0) == 0;
        }
    // A jump carries the player across: a cell counts as near a floor when one lies a
    // jump below it anywhere within a take-off's reach to either side.
    const int reach = LEDGE_REACH_ACROSS_PX / CELL_PX;
    std::vector<int> nearFloor(above.size());
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c) {
            int k = std::numeric_limits<int>::max();
            for (int cc = std::max(0, c - reach); cc <= std::min(m.cols - 1, c + reach); ++cc)
                k = std::min(k, above[static_cast<size_t>(r) * m.cols + cc]);
            nearFloor[static_cast<size_t>(r) * m.cols + c] = k;
        }
    for (const WayPoint &w : wayPoints)
        for (int r = 0; r < m.rows; ++r)
            if ((r + 1) * CELL_PX <= w.top || r * CELL_PX > w.bottom)
                open[static_cast<size_t>(r) * m.cols + w.x / CELL_PX] = risingOpen[static_cast<size_t>(r) * m.cols + w.x / CELL_PX] = 0;
    m.cost.assign(static_cast<size_t>(n), NO_WAY);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    const int goalCol = (world.w - EDGE_WALL_PX - PLAYER_START_W_PX) / CELL_PX;
    for (int c = goalCol; c < m.cols; ++c)
        for (int r = 0; r < m.rows; ++r)
            if (open[static_cast<size_t>(r) * m.cols + c]) {
                m.cost[static_cast<size_t>(r) * m.cols + c] = 0;
                queue.push({0.0F, r * m.cols + c});
            }
    const int riseCells = JUMP_RISE_PX / CELL_PX;
    const float across = CELL_PX / RUN_PX_PER_FRAME;
    while (!queue.empty()) {
        const auto [d, v] = queue.top();
        queue.pop();
        if (d > m.cost[static_cast<size_t>(v)])
            continue;
        const bool vPassable = open[static_cast<size_t>(v)] != 0;
        const int vc = v % m.cols, vr = v / m.cols;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                // the move u -> v, with u = v - (dc, dr): falling moves down, a jump up or across
                const int uc = vc - dc, ur = vr - dr;
                if ((dc == 0 && dr == 0) || uc < 0 || ur < 0 || uc >= m.cols || ur >= m.rows)
                    continue;
                const size_t u = static_cast<size_t>(ur) * m.cols + uc;
                const bool rising = dc == 0 && dr < 0;
                const bool passes = rising ? risingOpen[u] && risingOpen[static_cast<size_t>(v)] : open[u] && vPassable;
                if (!passes || (dr <= 0 && nearFloor[static_cast<size_t>(v)] > riseCells))
                    continue;
                const float step = dr < 0 ? 1.0F : dr > 0 ? 0.5F : across;
                if (d + step < m.cost[u]) {
                    m.cost[u] = d + step;
                    queue.push({d + step, static_cast<int>(u)});
                }
            }
    }
    return m;
}

// The obstacle list cut into buckets along the level, each a copy in list order of the
// obstacles that reach into it, so a probe walks only the ones nearby and finds what it
// would have found in the whole list.
struct Buckets {
    std::vector<std::vector<Object>> copies;
    std::vector<Object> sentinels;

    explicit Buckets(const Object *list, int levelW)
    {
        const int n = levelW / BUCKET_PX + 1;
        copies.resize(static_cast<size_t>(n));
        sentinels.resize(static_cast<size_t>(n), Object{});
        for (int b = 0; b < n; ++b) {
            const int x0 = b * BUCKET_PX - BUCKET_REACH_PX, x1 = (b + 1) * BUCKET_PX + BUCKET_REACH_PX;
            for (const Object *o = list->next; o; o = o->next)
                if (o->x < x1 && o->x + o->w > x0)
                    copies[static_cast<size_t>(b)].push_back(*o);
            std::vector<Object> &c = copies[static_cast<size_t>(b)];
            for (size_t i = 0; i < c.size(); ++i)
                c[i].next = i + 1 < c.size() ? &c[i + 1] : nullptr;
            sentinels[static_cast<size_t>(b)].next = c.empty() ? nullptr : &c[0];
        }
    }
    const Object *near(int x) const
    {
        const int b = std::clamp(x / BUCKET_PX, 0, static_cast<int>(sentinels.size()) - 1);
        return &sentinels[static_cast<size_t>(b)];
    }
};

// Everything a frame of play changes: the player, its frames' counters, the jump flag and
// the ground probe's margin.
struct PlayState {
    Object player;
    std::vector<AnimFrame> frames;
    int jump = 0;
    int margin = 0;
};

struct Player {
    Object &p;
    std::vector<AnimFrame *> frames;
    BITMAP *scratch;

    explicit Player(Object &player) : p(player), scratch(create_bitmap_ex(15, 64, 64))
    {
        for (AnimFrame &head : p.anims)
            for (AnimFrame *f = head.next; f; f = f->next)
                frames.push_back(f);
    }
    ~Player() { destroy_bitmap(scratch); }
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    PlayState save() const
    {
        PlayState s{p, {}, jumpActive, snapMargin};
        for (const AnimFrame *f : frames)
            s.frames.push_back(*f);
        return s;
    }
    void load(const PlayState &s)
    {
        p = s.player;
        for (size_t i = 0; i < frames.size(); ++i)
            *frames[i] = s.frames[i];
        jumpActive = s.jump;
        snapMargin = s.margin;
    }
    // One frame as the level loop plays it; drawing only steps the animation here.
    void frame(FrameKeys k, const Buckets &buckets)
    {
        key[KEY_RIGHT] = k.right;
        key[KEY_LEFT] = k.left;
        key[KEY_LCONTROL] = k.jump;
        updatePlayer(&p, buckets.near(p.x));
        animateAndDraw(&p.cur, &p, scratch, 0, 0, draw_sprite);
    }
};

// The path so far: each step's action and the step before it.
struct Step {
    int parent;
    int action;
};

// A state of the beam.
struct Candidate {
    PlayState state;
    int step;  // into the path
    size_t wayPointsMet;
    float cost;
};

std::vector<FrameKeys> keysOf(const std::vector<Step> &path, int last, int arrivalFrames)
{
    std::vector<FrameKeys> keys;
    for (int i = last; path[static_cast<size_t>(i)].parent >= 0; i = path[static_cast<size_t>(i)].parent)
        for (int f = 0; f < STEP_FRAMES; ++f)
            keys.push_back(ACTIONS[path[static_cast<size_t>(i)].action]);
    std::reverse(keys.begin(), keys.end());
    keys.resize(static_cast<size_t>(arrivalFrames));
    return keys;
}

// Plays the keys as the route test does; the frame that ends at the right wall, or -1.
int replayedArrival(DATAFILE *data, const Recording &rec, const std::vector<FrameKeys> &keys)
{
    PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
    harness.useGameData(data);
    const Object &p = harness.player();
    size_t met = 0;
    for (size_t f = 0; f < keys.size(); ++f) {
        harness.frame(keys[f]);
        for (; met < rec.wayPoints.size() && p.x >= rec.wayPoints[met].x; ++met)
            if (p.y + p.h < rec.wayPoints[met].top || p.y + p.h > rec.wayPoints[met].bottom)
                return -1;
        if (p.x + p.w >= levelWidth - EDGE_WALL_PX)
            return met == rec.wayPoints.size() ? static_cast<int>(f) + 1 : -1;
    }
    return -1;
}

std::string keyName(FrameKeys k)
{
    std::string s = std::string(k.right ? "R" : "") + (k.left ? "L" : "") + (k.jump ? "J" : "");
    return s.empty() ? "-" : s;
}

void writeRun(const std::string &from, const std::string &out, const std::vector<FrameKeys> &keys)
{
    std::ifstream in(from);
    std::ofstream o(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind('#', 0) == 0 || line.rfind("way ", 0) == 0)
            o << line << "\n";
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keyName(keys[j]) == keyName(keys[i]))
            ++j;
        o << j - i << " " << keyName(keys[i]) << "\n";
        i = j;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: route_search <route.run> <out.run> [beam-width [states-per-patch]]\n");
        return 2;
    }
    const int beam = argc > 3 ? std::atoi(argv[3]) : DEFAULT_BEAM;
    const int patchStates = argc > 4 ? std::atoi(argv[4]) : DEFAULT_PATCH_STATES;
    DATAFILE *data = loadBuiltGameData();
    const Recording rec = readRecording(argv[1]);
    if (!data || !rec.error.empty()) {
        std::fprintf(stderr, "route_search: %s\n", data ? rec.error.c_str() : "cannot load the datafile");
        return 1;
    }
    PlayHarness harness(DEFAULT_LEVEL_WIDTH_PX, DEFAULT_LEVEL_HEIGHT_PX);
    harness.useGameData(data);
    const LevelWorld world(harness.run.obstacleList, levelWidth, levelHeight);
    const CostMap map = buildCostMap(world, rec.wayPoints);
    const Buckets buckets(harness.run.obstacleList, levelWidth);
    Player player(harness.player());

    auto costOf = [&](const Object &p) {
        return map.at((p.x + p.w / 2) / CELL_PX, (p.y + p.h - 1) / CELL_PX);
    };
    std::printf("start: %.0f frames to go, %zu cells\n", costOf(player.p),
                static_cast<size_t>(std::count_if(map.cost.begin(), map.cost.end(), [](float c) { return c != NO_WAY; })));
    if (costOf(player.p) == NO_WAY) {
        // the first way point the map finds no way through names the place to look at
        for (const WayPoint &w : rec.wayPoints) {
            float through = NO_WAY;
            for (int r = 0; r < map.rows; ++r)
                through = std::min(through, map.at(w.x / CELL_PX, r));
            if (through == NO_WAY) {
                std::fprintf(stderr, "route_search: no way on from column %d between rows %d and %d\n", w.x, w.top,
                             w.bottom);
                return 1;
            }
        }
        std::fprintf(stderr, "route_search: no way from the start\n");
        return 1;
    }
    std::vector<Step> path{{-1, 0}};
    std::vector<Candidate> layer{{player.save(), 0, 0, costOf(player.p)}};
    float best = NO_WAY;
    int sinceBetter = 0;
    for (int step = 0; step < MAX_STEPS && !layer.empty(); ++step) {
        std::vector<Candidate> next;
        std::set<std::tuple<int, int, int, int, int>> seen;
        for (const Candidate &from : layer)
            for (int a = 0; a < static_cast<int>(std::size(ACTIONS)); ++a) {
                player.load(from.state);
                size_t met = from.wayPointsMet;
                bool dead = false;
                for (int f = 0; f < STEP_FRAMES && !dead; ++f) {
                    player.frame(ACTIONS[a], buckets);
                    const Object &p = player.p;
                    for (; met < rec.wayPoints.size() && p.x >= rec.wayPoints[met].x; ++met)
                        dead = dead || p.y + p.h < rec.wayPoints[met].top || p.y + p.h > rec.wayPoints[met].bottom;
                    dead = dead || p.y + p.h > levelHeight;
                    if (!dead && p.x + p.w >= levelWidth - EDGE_WALL_PX && met == rec.wayPoints.size()) {
                        path.push_back({from.step, a});
                        const int frames = step * STEP_FRAMES + f + 1;
                        const std::vector<FrameKeys> keys = keysOf(path, static_cast<int>(path.size()) - 1, frames);
                        const int arrival = replayedArrival(data, rec, keys);
                        std::printf("found: %d frames; replayed in the harness: %d\n", frames, arrival);
                        if (arrival != frames)
                            return 1;
                        writeRun(argv[1], argv[2], keys);
                        return 0;
                    }
                }
                const Object &p = player.p;
                const float cost = costOf(p);
                if (dead || cost == NO_WAY ||
                    !seen.insert({p.x / 4, p.y / 4, p.vx / 8, p.vy / 8, static_cast<int>(p.state)}).second)
                    continue;
                next.push_back({player.save(), from.step * static_cast<int>(std::size(ACTIONS)) + a, met, cost});
            }
        std::sort(next.begin(), next.end(), [](const Candidate &i, const Candidate &j) { return i.cost < j.cost; });
        // at most a few states in each patch of the level, so that many ways of hopping on
        // one spot cannot crowd out the one that drops to a lower ledge and climbs on
        std::map<std::pair<int, int>, int> inPatch;
        std::vector<Candidate> kept;
        for (Candidate &c : next)
            if (kept.size() < static_cast<size_t>(beam) &&
                ++inPatch[{c.state.player.x / PATCH_PX, c.state.player.y / PATCH_PX}] <= patchStates)
                kept.push_back(std::move(c));
        next = std::move(kept);
        // only the kept ones join the path; a candidate's step held its parent and action until here
        for (Candidate &c : next) {
            path.push_back({c.step / static_cast<int>(std::size(ACTIONS)), c.step % static_cast<int>(std::size(ACTIONS))});
            c.step = static_cast<int>(path.size()) - 1;
        }
        layer = std::move(next);
        if (!layer.empty() && layer[0].cost < best - 0.5F) {
            best = layer[0].cost;
            sinceBetter = 0;
        } else if (++sinceBetter > STALL_STEPS) {
            break;
        }
        if (step % 50 == 0 && !layer.empty()) {
            const Object &p = layer[0].state.player;
            std::printf("step %d: best at (%d, %d), %.0f frames to go\n", step, p.x, p.y, best);
            std::fflush(stdout);
        }
    }
    std::fprintf(stderr, "route_search: no run found to the right wall\n");
    return 1;
}
