/*
 * Sets up stream and pipe handling before the game starts.
 */
#include "main/game_main.h"
#include "platform/process_guard.h"

#include <allegro.h>

int main()
{
    guardStandardStreams();
    ignoreBrokenPipe();
    return runGame();
}
END_OF_MAIN()
