/*
 * Writes GUS patches and patch sets with the byte helpers of datafile_bytes.h, and packs files or
 * objects as LZSS. gusPatch puts a file header before the layers, each made by layerBytes from a
 * PatchLayer, and patchSet places such patches beside an index text. The packing functions take
 * finished bytes and store them as literals, so packed data is slightly larger than its source.
 */
#include "support/patch_bytes.h"

namespace {

constexpr int64_t MIDDLE_C_MILLIHZ = 261625;
constexpr int SAMPLE_RATE_HZ = 22050;
constexpr unsigned char ENVELOPE_RATE = 63;
constexpr unsigned char ENVELOPE_LEVEL = 240;
constexpr int SCALE_FREQUENCY = 60;
constexpr int SCALE_FACTOR = 1024;
constexpr int64_t SMALL_LAYER_SAMPLES = 400;
// LZSS puts one flag byte before each group of items, with one bit for each of up to eight.
constexpr size_t LITERALS_PER_FLAG = 8;

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Bytes layerBytes(const PatchLayer &layer)
{
    // A negative length is still written to the layer header but gets no data; cast to size_t it
    // would ask for an enormous block.
    const int64_t dataBytes = layer.lengthBytes > 0 ? layer.lengthBytes : 0;
    // Field order and widths are the layout itself: they add up to a 96-byte header, with the
    // sample data right behind it.
    return repeated(8, 'L') + littleLong(layer.lengthBytes) + littleLong(layer.loopStartBytes) +
           littleLong(layer.loopEndBytes) + littleWord(SAMPLE_RATE_HZ) + littleLong(0) + littleLong(8000000) +
           littleLong(layer.baseNoteMilliHz) + littleWord(0) + Bytes{7} + repeated(6, ENVELOPE_RATE) +
           repeated(6, ENVELOPE_LEVEL) + repeated(6, 0) + Bytes{static_cast<unsigned char>(layer.mode)} +
           littleWord(SCALE_FREQUENCY) + littleWord(SCALE_FACTOR) + repeated(36, 0) +
           repeated(static_cast<size_t>(dataBytes), 0x80);
}

} // namespace

PatchLayer loopingLayer(int64_t samples)
{
    // With 400 samples the loop runs from 100 to 300.
    return {samples, samples / 4, samples * 3 / 4, GUS_MODE_LOOP, MIDDLE_C_MILLIHZ};
}

Bytes gusPatch(const std::vector<PatchLayer> &layers, int declaredLayers)
{
    // A declared count changes only the header byte, not the layers written, and keeps just its
    // low 8 bits.
    const int count = declaredLayers >= 0 ? declaredLayers : static_cast<int>(layers.size());
    // The explicit 22 is needed because the text contains NUL bytes; without it the string would
    // end after GF1PATCH110. The header comes to 22 + 65 + 2 + 109 + 1 + 40 = 239 bytes.
    Bytes patch = text(std::string("GF1PATCH110\0ID#000002\0", 22)) + repeated(65, ' ') + littleWord(127) +
                  repeated(109, 0) + Bytes{static_cast<unsigned char>(count)} + repeated(40, 0);
    for (const PatchLayer &layer : layers)
        patch = patch + layerBytes(layer);
    return patch;
}

Bytes patchSet(const std::string &index, const std::vector<NamedPatch> &patches)
{
    std::vector<Bytes> objects{property("NAME", "default_cfg") + object("DATA", text(index))};
    for (const NamedPatch &p : patches)
        objects.push_back(property("NAME", p.name) + object("PAT ", p.patch));
    return datafile(objects);
}

std::string smallIndex()
{
    return "# one piano, one drum\n1 piano.pat\n\n129-256 begin_multipatch\n36 kick.pat\nend_multipatch\n";
}

Bytes smallPatchSet()
{
    // The piano's layer loops; the drum's has mode 0, so it is 8-bit and plays without a loop.
    return patchSet(smallIndex(), {{"piano.pat", gusPatch({loopingLayer(SMALL_LAYER_SAMPLES)})},
                                   {"kick.pat", gusPatch({{SMALL_LAYER_SAMPLES, 0, 0, 0, MIDDLE_C_MILLIHZ}})}});
}

Bytes lzssLiterals(const Bytes &bytes)
{
    Bytes packed;
    for (size_t at = 0; at < bytes.size(); at += LITERALS_PER_FLAG) {
        // All eight bits set mark the following items as literals. The last group may be short: 10
        // bytes pack into 1 + 8 + 1 + 2 = 12.
        packed.push_back(0xFF);
        for (size_t i = at; i < at + LITERALS_PER_FLAG && i < bytes.size(); ++i)
            packed.push_back(bytes[i]);
    }
    return packed;
}

Bytes packedWhole(const Bytes &plainFile)
{
    // The magic stays unpacked: the plain file's first four bytes are replaced, and packing starts
    // behind them.
    return text("slh!") + lzssLiterals(sliced(plainFile, 4, 0));
}

Bytes packedObject(const char type[5], const Bytes &payload)
{
    const Bytes packed = lzssLiterals(payload);
    // The packed size comes first, then the unpacked size negated, whose sign marks the chunk as
    // compressed. A 10-byte payload gives 12 and -10.
    return Bytes(type, type + 4) + bigLong(static_cast<int64_t>(packed.size())) +
           bigLong(-static_cast<int64_t>(payload.size())) + packed;
}
