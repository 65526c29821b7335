#pragma once
// A fresh folder under /tmp, removed with everything in it at the end of the test.
#include <string>

struct TempFolder {
    std::string path;
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
};
