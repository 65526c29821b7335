// Prints the 15-bit colour (red, green and blue, 0 to 31) that each index of Allegro's
// default palette becomes when the game loads an 8-bit picture: set_gfx_mode leaves that
// palette current, and the loader converts through it. make_compat_corpus.py takes it to
// write pictures of the older datafile format, which holds 8-bit pictures only.
#include <allegro.h>
#include <cstdio>

int main()
{
    for (const RGB &entry : default_palette) {
        const int c = makecol15(_rgb_scale_6[entry.r], _rgb_scale_6[entry.g], _rgb_scale_6[entry.b]);
        printf("%d %d %d\n", getr15(c) >> 3, getg15(c) >> 3, getb15(c) >> 3);
    }
    return 0;
}
