#pragma once

// A rectangle of the X screen (or of the game's screen bitmap, which covers it from
// its top left corner), in pixels.
struct ScreenRect {
    int x, y, w, h;
};

// A w x h rectangle centred on `area`; where it is larger than the area it starts
// at the area's left or top edge, so that its top left part stays in view.
ScreenRect centredOn(const ScreenRect &area, int w, int h);

// True when `outer` holds all of `inner`.
bool covers(const ScreenRect &outer, const ScreenRect &inner);
