#pragma once
// What the splash, the fades and the title do that a player sees, hears or waits for:
// the game's screen, retrace, sound and rest by default. A test puts recorders in their
// place to see these calls in the order the screens make them.
#include <allegro.h>

struct FlowCalls {
    void (*showPicture)();  // screenPicture onto the screen, now
    void (*waitRetrace)();
    int (*playSample)(const SAMPLE *sample, int volume, int pan, int frequency, int loop);
    int (*playMidi)(MIDI *tune, int loop);
    void (*rest)(unsigned int ms);  // ends early when the close button is pressed
};

extern FlowCalls flowCalls;
