#include "main/game_main.h"

#include <allegro.h>

int main()
{
    return runGame();
}
END_OF_MAIN()
