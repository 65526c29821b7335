// The patch set check on any bytes as patches.dat. Whatever it accepts is then opened as
// DIGMID opens it, by Allegro's own packfile functions: the index found inside the
// datafile (the walk that overran its name buffer) and read line by line.
#include "fuzz_support.h"

#include "guard/patch_set_check.h"

#include <string>

namespace {
constexpr int INDEX_LINE_BYTES = 1024;  // DIGMID's line buffer
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    auto bytes = exactCopy(data, size);
    char problem[256];
    if (!checkPatchSet(bytes.get(), size, problem, sizeof problem)) {
        FUZZ_CHECK(printableAscii(problem));
        return 0;
    }
    const std::string index = std::string(inputFile(data, size)) + "#default_cfg";
    FUZZ_CHECK(file_exists(index.c_str(), FA_RDONLY | FA_ARCH, nullptr));
    PACKFILE *f = pack_fopen(index.c_str(), F_READ);
    FUZZ_CHECK(f != nullptr);
    char line[INDEX_LINE_BYTES];
    while (pack_fgets(line, sizeof line, f) != nullptr) {
    }
    pack_fclose(f);
    return 0;
}
