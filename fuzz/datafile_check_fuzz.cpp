// The datafile check on any bytes as krv.dat; whatever it accepts is then loaded by
// Allegro's load_datafile and every object used as the game uses its kind. Allegro
// itself is not instrumented: its faults show as crashes, hangs (libFuzzer's timeout),
// a failed load, or reads of its blocks that AddressSanitizer flags in datafile_use.cpp.
#include "datafile_use.h"
#include "fuzz_support.h"

#include "data/check/datafile_check.h"
#include "data/datafile.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

char dataPath[] = "/tmp/krv-fuzz-XXXXXX";

void removeDataFile()
{
    unlink(dataPath);
}

// The one file each input is written to, made on the first run.
const char *dataFile()
{
    static int fd = -1;
    if (fd < 0) {
        fd = mkstemp(dataPath);
        FUZZ_CHECK(fd >= 0);
        atexit(removeDataFile);
    }
    return dataPath;
}

void writeInput(const char *path, const uint8_t *data, size_t size)
{
    FILE *out = fopen(path, "wb");
    FUZZ_CHECK(out != nullptr);
    FUZZ_CHECK(fwrite(data, 1, size, out) == size);
    FUZZ_CHECK(fclose(out) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    installStillTimer();
    set_color_conversion(COLORCONV_TOTAL);
    const char *path = dataFile();
    writeInput(path, data, size);
    char problem[DATAFILE_PROBLEM_SIZE];
    if (!checkDatafile(path, problem, sizeof problem)) {
        for (const char *c = problem; *c; ++c)
            FUZZ_CHECK(*c >= ' ' && *c <= '~');
        return 0;
    }
    // Every object of an accepted file loads: a failed one is a double free in the loader.
    DATAFILE *loaded = load_datafile(path);
    FUZZ_CHECK(loaded != nullptr);
    useDatafile(loaded);
    char slotProblem[SLOT_PROBLEM_SIZE];
    findBadSlot(loaded, slotProblem, sizeof slotProblem);
    unload_datafile(loaded);
    return 0;
}
