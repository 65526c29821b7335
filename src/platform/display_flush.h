#pragma once
// Sending what was drawn on the screen to the X server at once.

// Allegro's X driver leaves each copy to the screen in Xlib's buffer until its
// background thread flushes it, every 10 ms: a frame then reached the display up to
// 10 ms after its beat, and the frames shown kept that thread's beat, 10 or 20 ms
// apart, instead of the game's. Call after the copy; returns once the server has it.
void sendScreenToDisplay();
