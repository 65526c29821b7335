// Samples as Allegro 4.4's read_sample reads them and its mixer plays them.
#include "data/check/object_check.h"

bool checkSample(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int bits, frequencyHz;
    int32_t length;
    if (!takeBigWord(in, bits) || !takeBigWord(in, frequencyHz) || !takeBigLong(in, length))
        return refuse(why, "it ends before the sample's header");
    const int signedBits = static_cast<int16_t>(bits);
    const uint64_t channels = signedBits < 0 ? 2 : 1;  // negative for stereo
    const int sampleBits = signedBits < 0 ? -signedBits : signedBits;
    if (sampleBits != 8 && sampleBits != 16)
        return refuse(why, "a sample of %d bits, neither 8 nor 16", sampleBits);
    // An empty sample gives the mixer nothing to step through.
    if (length < 1)
        return refuse(why, "a sample of length %d", length);
    const uint64_t bytes = static_cast<uint64_t>(length) * channels * static_cast<uint64_t>(sampleBits / 8);
    if (!skipBytes(in, bytes))
        return refuse(why, "it ends inside the sample's %d frames", length);
    return charge(budget, bytes + BLOCK_OVERHEAD_BYTES, why);
}
