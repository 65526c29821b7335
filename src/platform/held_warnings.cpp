#include "platform/held_warnings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char *WARNING_START = "Korvale X: ";
// Room for a warning naming the longest path, each of its bytes shown as \xNN.
constexpr size_t WARNING_LINE_MAX_BYTES = 20 * 1024;

bool released = false;
std::string held;
char line[WARNING_LINE_MAX_BYTES];

} // namespace

void writeWarning(const char *format, ...)
{
    const size_t start = strlen(WARNING_START);
    memcpy(line, WARNING_START, start);
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(line + start, sizeof line - start - 1, format, arguments);
    va_end(arguments);
    // Cut short, the line still ends.
    size_t end = start + (length < 0 ? 0 : static_cast<size_t>(length));
    if (end > sizeof line - 2)
        end = sizeof line - 2;
    line[end] = '\n';
    line[end + 1] = '\0';
    if (!released) {
        try {
            held += line;
            return;
        } catch (const std::bad_alloc &) {
            // Without room to hold it, the line is written now rather than lost.
        }
    }
    fputs(line, stderr);
}

void releaseWarnings()
{
    released = true;
    fputs(held.c_str(), stderr);
    held.clear();
    held.shrink_to_fit();
}
