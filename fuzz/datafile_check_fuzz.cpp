// The datafile check on any bytes as krv.dat; whatever it accepts is then loaded by
// Allegro's load_datafile and every object used as the game uses its kind. Allegro
// itself is not instrumented: its faults show as crashes, hangs (libFuzzer's timeout),
// a failed load, or reads of its blocks that AddressSanitizer flags in datafile_use.cpp.
#include "datafile_use.h"
#include "fuzz_support.h"

#include "data/datafile.h"
#include "guard/datafile_check.h"
#include "support/datafile_check_at.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    startAllegroOnce();
    installStillTimer();
    set_color_conversion(COLORCONV_TOTAL);
    const char *path = inputFile(data, size);
    char problem[DATAFILE_PROBLEM_SIZE];
    if (!checkDatafile(path, problem, sizeof problem)) {
        FUZZ_CHECK(printableAscii(problem));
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
