#pragma once
// The keys as the X server has them now: the key events that have reached it go into
// the library's key[] at once, instead of waiting for the library's background
// reading. Safe beside whatever thread reads them in the background: it takes the
// library's own X lock. Without a display it does nothing.
void readKeysNow();
