#pragma once
// Proof, before Allegro's MIDI synthesiser (DIGMID) opens it, that a patch set
// (patches.dat: an Allegro datafile holding the index default_cfg and GUS patches) is
// read within its bytes and played within its samples.
#include <cstddef>
#include <cstdint>

// Larger patch sets are not read (the game's own is 2.4 MB).
constexpr size_t PATCH_SET_MAX_BYTES = size_t{64} << 20;
// DIGMID lowers every voice's frequency below this (its "overflow" octave drop).
constexpr int64_t DIGMID_MAX_FREQUENCY_HZ = (int64_t{1} << 19) - 1;
// The lowest rate the mixer may mix at with the patch set in use: at it, the mixer's
// longest step through a sample is DIGMID_MAX_FREQUENCY_HZ / MIN_MIXING_RATE_HZ samples.
constexpr int64_t MIN_MIXING_RATE_HZ = 8000;
// A loop shorter than the mixer's step lets the play position run past the loop's end
// for good (it moves back one loop length a step); two more keep the reflection of a
// back-and-forth loop inside the sample.
constexpr int64_t MIN_LOOP_SAMPLES = (DIGMID_MAX_FREQUENCY_HZ + MIN_MIXING_RATE_HZ - 1) / MIN_MIXING_RATE_HZ + 2;
// DIGMID reads a NAME property into a 512-byte buffer (and another of 1024) and ends it
// with a zero byte.
constexpr int32_t MAX_NAME_PROPERTY_BYTES = 511;

// Takes the `size` bytes apart as DIGMID does (find the index, read it, walk the
// datafile for the patches it names, load each with load_patch, mix its samples) and
// checks every patch in the file, whichever a tune will ask for. TRUE when none of that
// can read or write out of bounds, divide by zero or run the mix position off a sample;
// otherwise FALSE with the reason, printable, in `problem`. A packed file ("slh!") or
// object is read as Allegro unpacks it.
int checkPatchSet(const unsigned char *bytes, size_t size, char *problem, size_t problemSize);
