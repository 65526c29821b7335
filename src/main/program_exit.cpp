#include "main/program_exit.h"

#include "guard/memory_room.h"
#include "platform/failure_notice.h"
#include "platform/held_warnings.h"
#include "play/dimensions.h"

#include <allegro.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// What a mode of the largest screen takes: a 3840x2160 picture of 32-bit pixels. A mode
// that fails while not even that much could be had failed for want of memory.
constexpr uint64_t LARGEST_SCREEN_BYTES = uint64_t{3840} * 2160 * 4;
} // namespace

void endProgram(int exitCode, const char *format, ...)
{
    allegro_exit();
    // Nothing found on the way is lost, and the message that ends the game comes last.
    releaseWarnings();
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    static char notice[FAILURE_NOTICE_MAX_BYTES + 1];
    const int length = vsnprintf(notice, sizeof notice, format, again);
    va_end(again);
    if (length > 0)
        sendFailureNotice(notice, strlen(notice));
    exit(exitCode);
}

void endOnDataFailure(const char *message, int exitCode, LibraryAtFailure library)
{
    sendFailureNotice(message, strlen(message));
    endPrintingDataFailure(message, exitCode, library);
}

void endWithoutScreen()
{
    if (!roomFor(LARGEST_SCREEN_BYTES))
        endProgram(EXIT_OUT_OF_MEMORY, "Korvale X ran out of memory opening its screen: %s\n", allegro_error);
    endProgram(EXIT_NO_GRAPHICS_MODE, "Cannot open a %dx%d screen in 15-bit colour: %s\n", SCREEN_WIDTH_PX,
               SCREEN_HEIGHT_PX, allegro_error);
}

void endOutOfMemory(const char *doing)
{
    endProgram(EXIT_OUT_OF_MEMORY, "Korvale X ran out of memory %s\n", doing);
}
