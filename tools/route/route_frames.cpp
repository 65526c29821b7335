// Replays a recorded run (tests/content/routes/*.run) in the play harness on the built
// krv.dat, as the route test does, and saves the frames it is asked for as the game
// composed them, 320 x 240: the README's pictures of the level are taken this way.
//
//     route_frames <route.run> <out-prefix> <frame>...
//
// run in the build folder; frame N is written to <out-prefix>N.bmp.
#include "platform/display_mode.h"
#include "support/allegro_env.h"
#include "support/built_files.h"
#include "support/play_harness.h"
#include "support/route_recording.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: route_frames <route.run> <out-prefix> <frame>...\n");
        return 2;
    }
    // The pictures in the layout the game keeps, so that the status line, a raw pixel
    // value, comes out in the colour the game shows.
    useAllegroWithoutScreen();
    useGameLayout15();
    DATAFILE *data = loadBuiltGameData();
    const Recording rec = readRecording(argv[1]);
    if (!data || !rec.error.empty()) {
        std::fprintf(stderr, "route_frames: %s\n", data ? rec.error.c_str() : "cannot load the datafile");
        return 1;
    }
    std::set<size_t> wanted;
    for (int i = 3; i < argc; ++i)
        wanted.insert(static_cast<size_t>(std::atol(argv[i])));
    int status = 0;
    {
        PlayHarness harness(320, 240);
        harness.useGameData(data);
        for (size_t f = 1; f <= rec.frames.size() && !wanted.empty(); ++f) {
            harness.frame(rec.frames[f - 1]);
            if (wanted.erase(f)) {
                const std::string out = std::string(argv[2]) + std::to_string(f) + ".bmp";
                if (save_bitmap(out.c_str(), harness.run.backBuffer, nullptr) != 0) {
                    std::fprintf(stderr, "route_frames: cannot write %s\n", out.c_str());
                    status = 1;
                }
            }
        }
    }
    for (size_t f : wanted)
        std::fprintf(stderr, "route_frames: the run has no frame %zu\n", f);
    unload_datafile(data);
    return wanted.empty() ? status : 1;
}
