#pragma once
// Tests that need Allegro but no screen call this first: the neutral system driver,
// 15-bit colour, and no timer (installing one without a display crashes).
void useAllegroWithoutScreen();
