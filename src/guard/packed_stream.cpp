/*
 * Decodes one flag bit at a time: a set bit passes one input byte through, a clear one repeats a
 * run of 3 to 18 bytes from a ring of recent output. Input that ends early still returns true with
 * `out` short, so a caller has to compare its size with `wanted`.
 */
#include "guard/packed_stream.h"

namespace {
constexpr unsigned RING_BYTES = 4096;         // N
constexpr unsigned LONGEST_MATCH_BYTES = 18;  // F
constexpr unsigned MATCH_THRESHOLD = 2;       // THRESHOLD
constexpr unsigned FIRST_WRITE = RING_BYTES - LONGEST_MATCH_BYTES;
constexpr unsigned FLAG_BITS_LEFT = 256;      // the high byte counts the eight flags
} // namespace

bool unpackLzss(const unsigned char *in, size_t inSize, uint64_t wanted, std::vector<unsigned char> &out,
                size_t &consumed)
{
    // Allegro zeroes the ring buffer below FIRST_WRITE only; the rest is set as written.
    unsigned char ring[RING_BYTES] = {};
    bool written[RING_BYTES] = {};
    for (unsigned i = 0; i < FIRST_WRITE; ++i)
        written[i] = true;
    unsigned r = FIRST_WRITE;
    unsigned flags = 0;
    size_t pos = 0;
    out.clear();
    auto put = [&](unsigned char c) {
        ring[r] = c;
        written[r] = true;
        r = (r + 1) & (RING_BYTES - 1);
        out.push_back(c);
    };
    while (out.size() < wanted) {
        flags >>= 1;
        // The 0xFF above each new flag byte shifts down with it: bit 8 is still set after seven
        // shifts and clear after the eighth, when the next flag byte is due.
        if (!(flags & FLAG_BITS_LEFT)) {
            if (pos >= inSize)
                break;
            flags = in[pos++] | 0xFF00u;
        }
        if (flags & 1) {
            if (pos >= inSize)
                break;
            put(in[pos++]);
            continue;
        }
        if (pos >= inSize)
            break;
        const unsigned low = in[pos++];
        if (pos >= inSize)
            break;
        const unsigned high = in[pos++];
        // Bytes 0x34 0x52 mean position 0x534 and length 2 + 2 + 1 = 5.
        const unsigned from = low | (high & 0xF0u) << 4;
        const unsigned length = (high & 0x0Fu) + MATCH_THRESHOLD + 1;
        // Each byte is stored before the next is read, so a run starting at r - 1 repeats the last
        // byte.
        for (unsigned k = 0; k < length && out.size() < wanted; ++k) {
            const unsigned at = (from + k) & (RING_BYTES - 1);
            if (!written[at]) {
                consumed = pos;
                return false;
            }
            put(ring[at]);
        }
    }
    consumed = pos;
    return true;
}
