#pragma once
// GUS patches and patch sets (patches.dat) written byte by byte, for the tests of the
// patch set check.
#include "support/datafile_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int GUS_MODE_16_BIT = 1;
constexpr int GUS_MODE_LOOP = 4;
constexpr int GUS_MODE_BACK_AND_FORTH = 8;
constexpr int GUS_MODE_BACKWARDS = 16;

// One layer of a patch: its sizes in bytes as the file stores them.
struct PatchLayer {
    int64_t lengthBytes;
    int64_t loopStartBytes;
    int64_t loopEndBytes;
    int mode;
    int64_t baseNoteMilliHz;
};

// A layer of `samples` 8-bit samples that loops over its middle half.
PatchLayer loopingLayer(int64_t samples);

// A GUS patch of these layers, each followed by `lengthBytes` bytes of data;
// `declaredLayers`, when not negative, is the layer count its header gives.
Bytes gusPatch(const std::vector<PatchLayer> &layers, int declaredLayers = -1);

// A patch set: the index text as default_cfg, then each patch as a PAT object named by
// its file name.
struct NamedPatch {
    std::string name;
    Bytes patch;
};
Bytes patchSet(const std::string &index, const std::vector<NamedPatch> &patches);

// The index and patch set of one piano and one drum.
std::string smallIndex();
Bytes smallPatchSet();

// Bytes packed as Allegro's LZSS reader unpacks them, every byte a literal.
Bytes lzssLiterals(const Bytes &bytes);
// The whole file packed ("slh!").
Bytes packedWhole(const Bytes &plainFile);
// An object of this type whose chunk is packed.
Bytes packedObject(const char type[5], const Bytes &payload);
