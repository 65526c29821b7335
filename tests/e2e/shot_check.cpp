// Checks a screenshot of the game against what krv.dat says it should show.
//   shot_check title <shot.bmp>            the title screen, faded in, with its prompt
//   shot_check level <krv.dat> <shot.bmp>  a level frame: backdrop, player, status strip
//   shot_check splash <krv.dat> <shot.bmp> the splash picture whole, as it stands between its fades
// Exit 0 when it matches; otherwise 1 with the reason on standard error.
#include "data/slots.h"
#include "play/dimensions.h"
#include "play/frame_draw.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

constexpr int TITLE_BACKDROP = (8 << 10) | (12 << 5) | 28;
constexpr int WHITE = 0x7FFF;
constexpr int BLACK = 0;
constexpr int STATUS_TEXT = 255;  // the raw 15-bit value the status line is drawn in: blue 31, green 7
constexpr int MASK = 0x7C1F;

// Colours are compared as 5-bit red, green and blue packed in that order, whatever
// order the library keeps in its 15-bit pixels.
int colourKey(int r8, int g8, int b8)
{
    return ((r8 >> 3) << 10) | ((g8 >> 3) << 5) | (b8 >> 3);
}

int shotPixel(BITMAP *shot, int x, int y)
{
    const int c = getpixel(shot, x, y);
    return colourKey(getr24(c), getg24(c), getb24(c));
}

int sheetPixel(BITMAP *sheet, int x, int y)
{
    const int c = getpixel(sheet, x, y);
    return colourKey(getr15(c), getg15(c), getb15(c));
}

BITMAP *loadShot(const char *path)
{
    set_color_depth(24);
    set_color_conversion(COLORCONV_NONE);
    BITMAP *shot = load_bitmap(path, nullptr);
    if (shot != nullptr && shot->w == SCREEN_WIDTH_PX && shot->h == SCREEN_HEIGHT_PX)
        return shot;
    fprintf(stderr, "%s: not a 320x240 screenshot\n", path);
    if (shot != nullptr)
        destroy_bitmap(shot);
    return nullptr;
}

int checkTitle(BITMAP *shot)
{
    const int backdropPoints[][2] = {{300, 100}, {20, 100}, {160, 18}, {160, 190}};
    for (const auto &p : backdropPoints) {
        if (shotPixel(shot, p[0], p[1]) != TITLE_BACKDROP) {
            fprintf(stderr, "title: (%d,%d) is %04x, not the backdrop\n", p[0], p[1], shotPixel(shot, p[0], p[1]));
            return 1;
        }
    }
    int prompt = 0;
    for (int y = 160; y < 176; ++y)
        for (int x = 100; x < 220; ++x)
            prompt += shotPixel(shot, x, y) == WHITE;
    if (prompt < 10) {
        fprintf(stderr, "title: no prompt (%d white pixels)\n", prompt);
        return 1;
    }
    return 0;
}

std::set<int> colours(BITMAP *bitmap)
{
    std::set<int> found;
    for (int y = 0; y < bitmap->h; ++y)
        for (int x = 0; x < bitmap->w; ++x)
            if (sheetPixel(bitmap, x, y) != MASK)
                found.insert(sheetPixel(bitmap, x, y));
    return found;
}

DATAFILE *loadData(const char *dataPath)
{
    set_color_depth(15);
    set_color_conversion(COLORCONV_TOTAL);
    // 8-bit pictures are converted through the current palette, which the game's
    // set_gfx_mode leaves as the default one; without a mode it is all black.
    set_palette(default_palette);
    DATAFILE *data = load_datafile(dataPath);
    if (data == nullptr)
        fprintf(stderr, "%s: cannot load\n", dataPath);
    return data;
}

// Only the last step of the fade-in (alpha 255) gives the picture exactly, so a shot that
// matches every pixel is the splash between its fades; its masked pixels show black.
int checkSplash(const char *dataPath, BITMAP *shot)
{
    DATAFILE *data = loadData(dataPath);
    if (data == nullptr)
        return 1;
    BITMAP *splash = static_cast<BITMAP *>(data[SLOT_SPLASH].dat);
    int differ = 0;
    for (int y = 0; y < SCREEN_HEIGHT_PX; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x) {
            const int drawn = sheetPixel(splash, x, y);
            differ += shotPixel(shot, x, y) != (drawn == MASK ? BLACK : drawn);
        }
    unload_datafile(data);
    if (differ == 0)
        return 0;
    fprintf(stderr, "splash: %d of %d pixels differ from the whole picture\n", differ,
            SCREEN_WIDTH_PX * SCREEN_HEIGHT_PX);
    return 1;
}

int checkLevel(const char *dataPath, BITMAP *shot)
{
    DATAFILE *data = loadData(dataPath);
    if (data == nullptr)
        return 1;
    BITMAP *levelSheet = static_cast<BITMAP *>(data[SLOT_LEVEL_SHEET].dat);
    BITMAP *characterSheet = static_cast<BITMAP *>(data[SLOT_CHARACTER_SHEET].dat);

    int backdrop = 0;
    for (int y = 0; y < STATUS_STRIP_TOP_ROW; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x)
            backdrop += shotPixel(shot, x, y) == sheetPixel(levelSheet, x, BACKGROUND_TOP_PX + y);

    // The player is what shows colours of the character sheet that nothing of the level uses.
    std::set<int> playerOnly = colours(characterSheet);
    for (int c : colours(levelSheet))
        playerOnly.erase(c);
    int player = 0, left = SCREEN_WIDTH_PX, right = -1;
    for (int y = 0; y < STATUS_STRIP_TOP_ROW; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x)
            if (playerOnly.count(shotPixel(shot, x, y))) {
                ++player;
                left = x < left ? x : left;
                right = x > right ? x : right;
            }

    int black = 0, text = 0;
    for (int y = STATUS_STRIP_TOP_ROW; y < SCREEN_HEIGHT_PX; ++y)
        for (int x = 0; x < SCREEN_WIDTH_PX; ++x) {
            black += shotPixel(shot, x, y) == BLACK;
            text += shotPixel(shot, x, y) == STATUS_TEXT;
        }
    unload_datafile(data);

    const int stripPixels = SCREEN_WIDTH_PX * (SCREEN_HEIGHT_PX - STATUS_STRIP_TOP_ROW);
    fprintf(stderr, "level: backdrop %d of %d pixels, player %d pixels in columns %d-%d, strip %d black %d text\n",
            backdrop, SCREEN_WIDTH_PX * STATUS_STRIP_TOP_ROW, player, left, right, black, text);
    if (backdrop * 4 < SCREEN_WIDTH_PX * STATUS_STRIP_TOP_ROW)
        return fputs("level: the backdrop covers less than a quarter of the view\n", stderr), 1;
    if (player < 20 || left < 96 || right > 224)
        return fputs("level: no player near the middle of the screen\n", stderr), 1;
    if (black + text != stripPixels || text < 20)
        return fputs("level: the status strip is not black with status text\n", stderr), 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    const bool title = argc == 3 && strcmp(argv[1], "title") == 0;
    const bool level = argc == 4 && strcmp(argv[1], "level") == 0;
    const bool splash = argc == 4 && strcmp(argv[1], "splash") == 0;
    if (!title && !level && !splash) {
        fputs("usage: shot_check title SHOT | shot_check level|splash KRV.DAT SHOT\n", stderr);
        return 2;
    }
    BITMAP *shot = loadShot(argv[argc - 1]);
    if (shot == nullptr)
        return 1;
    const int result = title ? checkTitle(shot) : level ? checkLevel(argv[2], shot) : checkSplash(argv[2], shot);
    destroy_bitmap(shot);
    return result;
}
END_OF_MAIN()
