#pragma once
// Text tested in ASCII alone, the same under every locale: the keyboard's set-up calls
// setlocale(LC_ALL, ""), after which the C library's case rules and printable bytes are
// the player's locale's (a Turkish I does not lower to i; Latin-1 prints 0xE9).

constexpr unsigned char FIRST_PRINTABLE_ASCII = 0x20;
constexpr unsigned char LAST_PRINTABLE_ASCII = 0x7E;

constexpr bool asciiPrintable(unsigned char c)
{
    return c >= FIRST_PRINTABLE_ASCII && c <= LAST_PRINTABLE_ASCII;
}

constexpr bool asciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

constexpr unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Whether the two texts are the same but for the case of ASCII letters.
bool equalIgnoringAsciiCase(const char *a, const char *b);
