/*
 * Takes fields from a record through a length-checked cursor; the decoding functions then trust
 * the pointer they are given.
 */
#include "data/record_bytes.h"

#include <cstring>

const unsigned char *takeBytes(RecordCursor *cursor, size_t n)
{
    // While pos is within size the subtraction cannot wrap, whereas pos + n could for a huge n.
    if (cursor->size - cursor->pos < n)
        return nullptr;
    const unsigned char *at = cursor->bytes + cursor->pos;
    cursor->pos += n;
    return at;
}

uint16_t readU16(const unsigned char *at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

int32_t readS32(const unsigned char *at)
{
    // Each byte is widened before its shift, so a high first byte stays out of int's sign bit; FF
    // FF FF FE gives -2.
    const uint32_t bits = uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    return static_cast<int32_t>(bits);
}

void copyTag(const unsigned char *at, size_t width, char *text)
{
    memset(text, 0, width + 1);
    memcpy(text, at, width);
}

bool matchesTag(const unsigned char *at, size_t width, const char *expected)
{
    char text[MAX_TAG_BYTES + 1];
    copyTag(at, width, text);
    return strcmp(text, expected) == 0;
}
