/*
 * Builds datafiles in memory by joining byte vectors: the number writers give fixed-width fields,
 * the payload functions join these into one object's contents, object() puts a type and sizes in
 * front, and datafile() puts the file header before the objects. Depths, counts and types are
 * written as given, so malformed files can be built as well as valid ones.
 */
#include "support/datafile_bytes.h"

#include <cstdio>

Bytes bigWord(int value)
{
    return {static_cast<unsigned char>(value >> 8 & 0xFF), static_cast<unsigned char>(value & 0xFF)};
}

// Keeps the low 32 bits, so -1 becomes FF FF FF FF and larger values lose their top.
Bytes bigLong(int64_t value)
{
    return {static_cast<unsigned char>(value >> 24 & 0xFF), static_cast<unsigned char>(value >> 16 & 0xFF),
            static_cast<unsigned char>(value >> 8 & 0xFF), static_cast<unsigned char>(value & 0xFF)};
}

Bytes littleWord(int value)
{
    return {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8 & 0xFF)};
}

Bytes littleLong(int64_t value)
{
    const Bytes big = bigLong(value);
    return {big[3], big[2], big[1], big[0]};
}

Bytes repeated(size_t count, unsigned char byte)
{
    return Bytes(count, byte);
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

namespace {
Bytes text4(const char type[5])
{
    return Bytes(type, type + 4);
}
} // namespace

Bytes property(const char type[5], const std::string &text)
{
    return text4("prop") + text4(type) + bigLong(static_cast<int64_t>(text.size())) + Bytes(text.begin(), text.end());
}

Bytes object(const char type[5], const Bytes &payload)
{
    // The size goes in twice, as stored and as unpacked length, because the chunk is not packed.
    const int64_t size = static_cast<int64_t>(payload.size());
    return text4(type) + bigLong(size) + bigLong(size) + payload;
}

Bytes datafileWithCount(int64_t count, const std::vector<Bytes> &objects)
{
    Bytes file = text4("slh.") + text4("ALL.") + bigLong(count);
    for (const Bytes &o : objects)
        file = file + o;
    return file;
}

Bytes datafile(const std::vector<Bytes> &objects)
{
    size_t count = 0;
    // Elements starting with "prop" are left out of the count, even one that joins a property and
    // its object. Each element needs at least four bytes.
    for (const Bytes &o : objects)
        count += Bytes(o.begin(), o.begin() + 4) != text4("prop");
    return datafileWithCount(static_cast<int64_t>(count), objects);
}

Bytes nestedFile(const std::vector<Bytes> &objects)
{
    Bytes payload = datafile(objects);
    // Drops the two four-byte tags, so the payload starts at the object count.
    return Bytes(payload.begin() + 8, payload.end());
}

Bytes bitmapPayload(int depth, int widthPx, int heightPx)
{
    const int bits = depth < 0 ? -depth : depth;
    // Only negative 24 and 32 take four bytes a pixel. A 3 x 2 picture at depth 15 gets 3 * 2 * 2
    // = 12 bytes.
    const int bytesPerPixel = bits == 8 ? 1 : bits == 15 || bits == 16 ? 2 : depth == -32 || depth == -24 ? 4 : 3;
    return bigWord(depth) + bigWord(widthPx) + bigWord(heightPx) +
           repeated(static_cast<size_t>(widthPx * heightPx * bytesPerPixel), 0x11);
}

Bytes monoFontPayload(int first, int last, int widthPx, int heightPx)
{
    Bytes payload = bigWord(0) + bigWord(1) + Bytes{1} + bigLong(first) + bigLong(last);
    // Each glyph row fills whole bytes: a width of 9 gives (9 + 7) / 8 = 2.
    const Bytes glyph = bigWord(widthPx) + bigWord(heightPx) +
                        repeated(static_cast<size_t>((widthPx + 7) / 8 * heightPx), 0x5A);
    for (int c = first; c <= last; ++c)
        payload.insert(payload.end(), glyph.begin(), glyph.end());
    return payload;
}

Bytes samplePayload(int bits, int64_t length)
{
    const int64_t frameBytes = (bits < 0 ? 2 : 1) * (bits == 16 || bits == -16 ? 2 : 1);
    // The header keeps any length, but data follows only for 1 to 999999, so a huge or negative
    // length allocates nothing.
    return bigWord(bits) + bigWord(22050) + bigLong(length) +
           repeated(static_cast<size_t>(length > 0 && length < 1000000 ? length * frameBytes : 0), 0x80);
}

Bytes palettePayload(unsigned char component)
{
    Bytes payload;
    for (int entry = 0; entry < 256; ++entry)
        payload = payload + Bytes{component, component, component, 0};
    return payload;
}

Bytes midiPayload(int divisions, const Bytes &events)
{
    Bytes payload = bigWord(divisions) + bigLong(static_cast<int64_t>(events.size())) + events;
    // The remaining 31 tracks follow as zero lengths, making 32 in all.
    for (int track = 1; track < 32; ++track)
        payload = payload + bigLong(0);
    return payload;
}

Bytes shortTuneEvents()
{
    return Bytes{0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
}

void writeBytes(const Bytes &bytes, const std::string &path)
{
    FILE *out = fopen(path.c_str(), "wb");
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
}

Bytes sliced(const Bytes &bytes, size_t dropFront, size_t dropBack)
{
    // The two drops together must not exceed the size, or the range runs backwards.
    return Bytes(bytes.begin() + static_cast<long>(dropFront), bytes.end() - static_cast<long>(dropBack));
}
