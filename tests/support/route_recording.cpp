/*
 * Parses a recording line by line into way points and a flat list of keys, one entry per frame.
 * The first malformed line ends the reading with its path and line number in `error`; what was
 * read before it stays in the result, so callers must look at `error` first.
 */
#include "support/route_recording.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

Recording readRecording(const std::string &path)
{
    Recording rec;
    std::ifstream in(path);
    if (!in) {
        rec.error = "cannot open " + path;
        return rec;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a # find gives npos and the whole line is kept. Blank and comment-only lines are
        // skipped but still numbered.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first, keys;
        if (!(words >> first))
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (first == "way") {
            WayPoint w{};
            if (!(words >> w.x >> w.top >> w.bottom)) {
                rec.error = where + "expected way <x> <top> <bottom>";
                return rec;
            }
            rec.wayPoints.push_back(w);
            continue;
        }
        FrameKeys k{};
        const int count = std::atoi(first.c_str());
        // atoi gives 0 for a word that is no number, so the count test rejects that too.
        if (count <= 0 || !(words >> keys) || keys.find_first_not_of("RLJ-") != std::string::npos) {
            rec.error = where + "expected <frames> <keys>";
            return rec;
        }
        k.right = keys.find('R') != std::string::npos;
        k.left = keys.find('L') != std::string::npos;
        k.jump = keys.find('J') != std::string::npos;
        // A line "30 RJ" adds thirty entries with right and jump held; "-" holds nothing.
        rec.frames.insert(rec.frames.end(), static_cast<size_t>(count), k);
    }
    return rec;
}

