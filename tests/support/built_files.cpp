/*
 * Resolves names against the build folder and loads krv.dat from there, with Allegro installed
 * before the load.
 */
#include "support/built_files.h"

#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdlib>

std::string builtFile(const std::string &name)
{
    const char *dir = std::getenv("KRV_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

DATAFILE *loadBuiltGameData()
{
    useAllegroWithoutScreen();
    const std::string path = builtFile("krv.dat");
    if (!exists(path.c_str()))
        return nullptr;
    // Must precede the load, since Allegro converts bitmaps while reading them.
    set_color_conversion(COLORCONV_TOTAL);
    return load_datafile(path.c_str());
}
