#pragma once
// The splash screen: a picture and a jingle that cannot be skipped.

constexpr int SPLASH_HOLD_MS = 4000;

// Fades the splash picture in, plays the jingle, holds, fades out.
void showSplash();
