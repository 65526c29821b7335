#pragma once
// Reading the game's own records: never past the record's size, numbers high byte
// first, tags compared as zero-terminated text.
#include <cstddef>
#include <cstdint>

constexpr size_t RECORD_MAGIC_BYTES = 4;
constexpr size_t RECORD_SKIPPED_BYTES = 3;
constexpr size_t RECORD_TAG_BYTES = 10;
constexpr size_t RECORD_HEADER_BYTES = RECORD_MAGIC_BYTES + RECORD_SKIPPED_BYTES + RECORD_TAG_BYTES;
constexpr size_t MAX_TAG_BYTES = 14;
constexpr const char *RECORD_MAGIC = "KRV-";

struct RecordCursor {
    const unsigned char *bytes;
    size_t size;  // bytes in the record; nothing at or past it is read
    size_t pos;   // never past size
};

// The `n` bytes at the cursor, moving past them; null, not moving, when the record
// ends before them.
const unsigned char *takeBytes(RecordCursor *cursor, size_t n);

uint16_t readU16(const unsigned char *at);
int32_t readS32(const unsigned char *at);

// The `width` bytes at `at` (at most MAX_TAG_BYTES) up to the first zero byte, as text
// in `text`, which holds width + 1 characters.
void copyTag(const unsigned char *at, size_t width, char *text);
// Whether the `width` bytes at `at` hold exactly the text `expected`.
bool matchesTag(const unsigned char *at, size_t width, const char *expected);
