// Each of the level's five stretches looks like itself: no picture that an obstacle shows
// in one stretch is shown in another, pixel for pixel, whatever sprite id it has.
#include "support/built_data_test.h"
#include "support/level_world.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int STRETCH_COUNT = 5;      // meadow, ruins, cliffs, old town, timber yard
constexpr size_t MIN_PIECES = 20;     // each stretch has at least this many pictures of its own

// The picture's size and pixels, as bytes to compare.
std::string pictureOf(const BITMAP *b)
{
    std::string bytes = std::to_string(b->w) + "x" + std::to_string(b->h) + ":";
    for (int y = 0; y < b->h; ++y)
        bytes.append(reinterpret_cast<const char *>(b->line[y]), static_cast<size_t>(b->w) * sizeof(uint16_t));
    return bytes;
}

class Looks : public BuiltDataTest {};

TEST_F(Looks, NoTwoStretchesShowTheSamePicture)
{
    {
        ShippedWorld shipped(gameData());
        const int stretchW = shipped.world.w / STRETCH_COUNT;
        std::map<std::string, std::map<int, int>> stretchesOf;  // picture -> stretch -> a sprite id there
        std::map<int, std::set<std::string>> piecesIn;
        for (const Object *o = shipped.sentinel->next; o; o = o->next) {
            const int stretch = std::min(o->x / stretchW, STRETCH_COUNT - 1);
            const std::string picture = pictureOf(o->cur->bitmap);
            stretchesOf[picture][stretch] = o->spriteIndex;
            piecesIn[stretch].insert(picture);
        }
        for (const auto &[picture, stretches] : stretchesOf)
            if (stretches.size() > 1) {
                std::string where;
                for (const auto &[stretch, id] : stretches)
                    where += " stretch " + std::to_string(stretch) + " (sprite " + std::to_string(id) + ")";
                ADD_FAILURE() << "one picture in" << where;
            }
        for (int s = 0; s < STRETCH_COUNT; ++s)
            EXPECT_GE(piecesIn[s].size(), MIN_PIECES) << "stretch " << s;
    }
}

} // namespace
