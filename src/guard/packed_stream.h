#pragma once
// Allegro 4's LZSS unpacking (lzss_read), as it runs under a packed ("slh!") file and
// under each packed chunk of a datafile.
#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks from `in` (`inSize` bytes) until `wanted` bytes are out or the input ends, into
// `out`; `consumed` is then how far the input was read, as far as Allegro's reader reads
// it to deliver the same bytes. False when a match copies ring-buffer bytes that nothing
// has written yet: Allegro leaves the buffer's last 18 bytes unset, so such a stream
// unpacks differently from one read to the next.
bool unpackLzss(const unsigned char *in, size_t inSize, uint64_t wanted, std::vector<unsigned char> &out,
                size_t &consumed);
