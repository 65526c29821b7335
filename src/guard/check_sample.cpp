// Samples as Allegro 4.4's read_sample (datafile.c) reads them and its mixer plays them.
#include "guard/object_check.h"

bool checkSample(RecordCursor &in, SlotUse use, LoadBudget &budget, Problem &why)
{
    int bits, frequencyHz;
    int32_t length;
    if (!takeBigWord(in, bits) || !takeBigWord(in, frequencyHz) || !takeBigLong(in, length))
        return refuse(why, "it ends before the sample's header");
    const int signedBits = static_cast<int16_t>(bits);
    const uint64_t channels = signedBits < 0 ? 2 : 1;  // negative for stereo
    const int sampleBits = signedBits < 0 ? -signedBits : signedBits;
    // The length is an unsigned long: a negative one asks malloc for more than there is,
    // and the loader's failure path then frees twice.
    if (length < 0)
        return refuse(why, "a sample of length %d", length);
    // Anything but 8 bits is read as 16-bit words.
    const uint64_t frameBytes = channels * (sampleBits == 8 ? 1 : 2);
    const uint64_t bytes = static_cast<uint64_t>(length) * frameBytes;
    if (!skipBytes(in, bytes))
        return refuse(why, "it ends inside the sample's %d frames", length);
    if (use == USE_PLAYED_SAMPLE) {
        // The mixer plays 8 or 16 bits only, and steps through a sample of at least one frame.
        if (sampleBits != 8 && sampleBits != 16)
            return refuse(why, "a sample of %d bits, neither 8 nor 16", sampleBits);
        if (length < 1)
            return refuse(why, "a sample of length %d", length);
    }
    return charge(budget, bytes + BLOCK_OVERHEAD_BYTES, why);
}
