#include "main/program_exit.h"

#include "play/dimensions.h"

#include <allegro.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void endProgram(int exitCode, const char *format, ...)
{
    allegro_exit();
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    exit(exitCode);
}

void endWithoutScreen()
{
    endProgram(EXIT_NO_GRAPHICS_MODE, "Cannot open a %dx%d screen in 15-bit colour: %s\n", SCREEN_WIDTH_PX,
               SCREEN_HEIGHT_PX, allegro_error);
}

void endOutOfMemory(const char *doing)
{
    endProgram(EXIT_OUT_OF_MEMORY, "Korvale X ran out of memory %s\n", doing);
}
