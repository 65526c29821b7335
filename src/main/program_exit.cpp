#include "main/program_exit.h"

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
