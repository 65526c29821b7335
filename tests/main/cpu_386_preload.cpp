// Preloaded into the real game by the start-up tests: Allegro's processor check finds a
// 386, which the console report refuses.
#include <allegro.h>

namespace {
constexpr int CPU_FAMILY_386 = 3;
}

void check_cpu()
{
    cpu_family = CPU_FAMILY_386;
}
