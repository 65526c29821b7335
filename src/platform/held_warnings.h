#pragma once
// The game's own warnings, one line each on standard error. Until the console report
// has been written they are held, so that the banner is the first line the game writes;
// released, they follow it in the order found, and later ones are written at once.

// Writes "Korvale X: ", the printf-style text and a newline, or holds the line.
void writeWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes every held warning, in order; from then on warnings are written at once.
void releaseWarnings();
