// krvrec: writes one of the game's binary records from its text description.
#include "record_text.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

// Bytes are kept as they are, carriage returns included; splitLines later skips those as
// whitespace. An empty file succeeds with empty text, because the failed insertion marks `buffer`
// and not `in`.
bool readWhole(const char *path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// Writes beside the target and renames, so a failed run never leaves a partial record.
bool writeWhole(const std::string &path, const RecordBytes &bytes)
{
    const std::string partial = path + ".part";
    {
        // The inner block closes the stream before the rename, which some platforms refuse on an
        // open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors still hidden by buffering, such as a full disk. A failed open
        // ends up here too, since the stream stays in its failed state.
        if (!out.flush()) {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

RecordBytes build(const std::string &kind, const std::string &text)
{
    if (kind == "sprites")
        return buildSpriteRecord(text);
    if (kind == "level")
        return buildLevelRecord(text);
    // Anything else counts as anims, which holds because main has already refused other kinds; a
    // new kind needs adding in both places.
    return buildAnimRecord(text);
}

}  // namespace

int main(int argc, char **argv)
{
    // With the wrong argument count the kind is empty and matches nothing, so one test covers both
    // mistakes and argv[1] to argv[3] are read only when present.
    const std::string kind = argc == 4 ? argv[1] : "";
    if (kind != "sprites" && kind != "level" && kind != "anims") {
        std::cerr << "usage: krvrec sprites|level|anims <in.txt> <out.bin>\n";
        return EXIT_USAGE;
    }
    const char *inPath = argv[2];
    const std::string outPath = argv[3];
    // A stale record from an earlier run must not survive a failed one.
    std::remove(outPath.c_str());

    std::string text;
    if (!readWhole(inPath, text)) {
        std::cerr << inPath << ":0: cannot read the file\n";
        return EXIT_BAD_INPUT;
    }
    RecordBytes bytes;
    // The whole record is built in memory first, so a rejected line ends the run before any output
    // is opened.
    try {
        bytes = build(kind, text);
    } catch (const RecordTextError &error) {
        std::cerr << inPath << ":" << error.line << ": " << error.message << "\n";
        return EXIT_BAD_INPUT;
    }
    if (!writeWhole(outPath, bytes)) {
        std::cerr << outPath << ":0: cannot write the file\n";
        return EXIT_BAD_INPUT;
    }
    return 0;
}
