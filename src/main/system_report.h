#pragma once
// The console report: banner, credits, operating system and processor.
#include <cstdio>

// Writes the credit block to `out`.
void writeCredits(FILE *out);
// Writes the answer of the operating-system line for Allegro's os_type value.
void reportOperatingSystem(FILE *out, int osType);
// Writes the answer of the processor line for Allegro's cpu_family value; TRUE when the
// processor is too slow for the game to go on.
int reportProcessor(FILE *out, int cpuFamily);
// The whole report for this machine; TRUE to refuse it. Needs allegro_init().
int systemReport();
