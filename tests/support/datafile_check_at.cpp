/*
 * Loads a file for the byte check, passing empty bytes when reading it fails.
 */
#include "support/datafile_check_at.h"

#include "guard/datafile_check.h"

#include <vector>

int checkDatafile(const char *path, char *problem, size_t size)
{
    std::vector<unsigned char> file;
    if (!readDatafileBytes(path, file))
        file.clear();
    return checkDatafileBytes(file, path, problem, size);
}
