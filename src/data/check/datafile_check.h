#pragma once
// Proof, before load_datafile runs, that Allegro's loader and everything the game does
// with the objects stay within the file, whatever its bytes.
#include <cstddef>

constexpr size_t DATAFILE_PROBLEM_SIZE = 512;

// Reads the datafile at `path` whole and takes it apart as load_datafile and Allegro's
// packfile functions do, unpacking a packed file or chunk as they unpack it, and checks
// the header, every property and object size, and the payload of every object type the
// loader knows, nested datafiles included. TRUE when loading it, drawing its bitmaps,
// writing with its fonts and playing its tunes and samples cannot fail, read or write
// out of bounds or hang; otherwise FALSE with `problem` naming the file, the slot and the
// fault, in printable text only. `path` names the file in the message; `openPath`, when
// given, is the name to read it by.
int checkDatafile(const char *path, char *problem, size_t size, const char *openPath = nullptr);
