#pragma once
// Datafiles written byte by byte, for tests and fuzz seeds of the datafile check.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes bigWord(int value);
Bytes bigLong(int64_t value);
Bytes littleWord(int value);
Bytes littleLong(int64_t value);
Bytes repeated(size_t count, unsigned char byte);
Bytes operator+(Bytes a, const Bytes &b);

// A property of the object that follows it.
Bytes property(const char type[5], const std::string &text);
// An object: its four-character type, then its uncompressed chunk.
Bytes object(const char type[5], const Bytes &payload);
// A plain ("slh.") datafile of these objects; `count` overrides the object count.
Bytes datafile(const std::vector<Bytes> &objects);
Bytes datafileWithCount(int64_t count, const std::vector<Bytes> &objects);
// The payload of a nested datafile object.
Bytes nestedFile(const std::vector<Bytes> &objects);

Bytes bitmapPayload(int depth, int widthPx, int heightPx);
// A mono font of one range, glyphs of widthPx x heightPx.
Bytes monoFontPayload(int first, int last, int widthPx, int heightPx);
Bytes samplePayload(int bits, int64_t length);
Bytes palettePayload(unsigned char component);
// A tune of one track holding `events` (delta times included) and nothing else.
Bytes midiPayload(int divisions, const Bytes &events);
// A note on and off, and the end of the track: a short valid tune's events.
Bytes shortTuneEvents();

// Writes the bytes to a file at `path`.
void writeBytes(const Bytes &bytes, const std::string &path);
// `bytes` without its first `dropFront` and its last `dropBack` bytes.
Bytes sliced(const Bytes &bytes, size_t dropFront, size_t dropBack);
