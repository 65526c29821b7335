#pragma once
// What the build made, found through the build folder CTest names ($KRV_BUILD_DIR,
// else the current folder).

#include <string>

struct DATAFILE;

// The path of `name` in the build folder, e.g. builtFile("krv.dat").
std::string builtFile(const std::string &name);

// The built krv.dat, loaded as the game loads it (15-bit colour, full conversion);
// null when there is none.
DATAFILE *loadBuiltGameData();
