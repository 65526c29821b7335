/*
 * Prints the start-up report to the console and decides from the processor family whether the
 * machine is refused. systemReport() runs the steps in order and passes on the answer of
 * reportProcessor(); the operating system is named but never leads to a refusal. The two report
 * functions take their stream and value as arguments, so they can also answer for a machine other
 * than this one.
 */
#include "main/system_report.h"

#include "main/banner.h"

#include <allegro.h>

namespace {

constexpr int CPU_FAMILY_386 = 3;
constexpr int CPU_FAMILY_486 = 4;
constexpr int CPU_FAMILY_PENTIUM = 5;
constexpr int CPU_FAMILY_PENTIUM_PRO = 6;

} // namespace

void writeCredits(FILE *out)
{
    fprintf(out, "Talmont Software\n\nhttp://www.example.org/korvale/\nkorvale@example.org\n\n");
}

void reportOperatingSystem(FILE *out, int osType)
{
    switch (osType) {
    case OSTYPE_UNKNOWN:
        fputs("MS-DOS\n", out);
        break;
    case OSTYPE_WINNT:
        fputs("Microsoft Windows NT\n\nThe chances of this game running under WinNT are extremely small. "
              "I'm surprised\nyou've even managed to get this far. I recommend that you find a machine "
              "running\nWindows 4.x, and use that instead.\n\n",
              out);
        break;
    case OSTYPE_WIN3:
        fputs("Microsoft Windows 3.x\n\nEh? This is a Win32 app!!\n\n", out);
        break;
    case OSTYPE_WIN95:
        fputs("Microsoft Windows 95\n", out);
        break;
    case OSTYPE_WIN98:
        fputs("Microsoft Windows 98\n", out);
        break;
    default:
        fputs("???\n", out);
        break;
    }
}

int reportProcessor(FILE *out, int cpuFamily)
{
    // Only a 386 is refused. A family without a case is printed as its number and accepted: 15
    // gives "(Type 15)".
    switch (cpuFamily) {
    case CPU_FAMILY_386:
        fputs("386\n\nAnd I thought my 486DX/25 was slow... there's *no way* this game will run\n"
              "acceptably.\n\n",
              out);
        // Allegro's TRUE is -1: test the answer for non-zero, not for 1.
        return TRUE;
    case CPU_FAMILY_486:
        fputs("486\n\nDepending on how fast your processor is, the game might *just* be playable.\n"
              "25 MHz is *way* too slow, I know that much. I think the minimum is probably a\n"
              "DX4/100.\n\n",
              out);
        return FALSE;
    case CPU_FAMILY_PENTIUM:
        fputs("Pentium (or compatible)\n\n", out);
        return FALSE;
    case CPU_FAMILY_PENTIUM_PRO:
        fputs("Pentium Pro (or compatible)\n\n", out);
        return FALSE;
    default:
        fprintf(out, "(Type %d)\n\n", cpuFamily);
        return FALSE;
    }
}

int systemReport()
{
    writeBanner();
    writeCredits(stdout);
    fputs("Operating System............................", stdout);
    reportOperatingSystem(stdout, os_type);
    fputs("Processor...................................", stdout);
    // Detects the processor and sets cpu_family, so it must run before the next line reads it.
    check_cpu();
    const int refused = reportProcessor(stdout, cpu_family);
    // Redirected to a file, the report is there at once, not only when the game ends.
    fflush(stdout);
    return refused;
}
