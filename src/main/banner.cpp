#include "main/banner.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void writeBanner()
{
    char banner[64];
    const int length = snprintf(banner, sizeof banner, "KORVALE X (version %s)\n\r", GAME_VERSION);
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        fputs(banner, stdout);
        return;
    }
    // Console errors are not looked at: the game runs the same without its banner.
    const ssize_t written = write(tty, banner, static_cast<size_t>(length));
    static_cast<void>(written);
    close(tty);
}
