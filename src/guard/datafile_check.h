#pragma once
// Proof, before load_datafile runs, that Allegro's loader and everything the game does
// with the objects stay within the file, whatever its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t DATAFILE_PROBLEM_SIZE = 512;

// Reads the file at `path` into `bytes`: all of it, or up to one byte more than the
// check takes. False when it cannot be read. Throws std::bad_alloc without the memory.
bool readDatafileBytes(const char *path, std::vector<unsigned char> &bytes);

// Takes the bytes of a datafile apart as load_datafile and Allegro's packfile functions
// do, in either format the loader reads (its own and that of Allegro 2 and earlier),
// unpacking a packed file or chunk as they unpack it, and checks the header, every
// property and object size, and the payload of every object type the loader knows,
// nested datafiles included. TRUE when loading it, drawing its bitmaps, writing with its
// fonts and playing its tunes and samples cannot fail, read or write out of bounds or
// hang; otherwise FALSE with `problem` naming the file, the slot and the fault, in
// printable text only. `path` names the file in the message. `loadBytes`, when given,
// receives the sum of every block load_datafile allocates for them, those it frees again
// included: more than it ever holds at once. Throws std::bad_alloc without the memory.
int checkDatafileBytes(const std::vector<unsigned char> &bytes, const char *path, char *problem, size_t size,
                       uint64_t *loadBytes = nullptr);
