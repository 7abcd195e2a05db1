#pragma once
// Code page 437 and Unicode: the character each byte shows as on a PC
// screen, and the byte of a character typed on a UTF-8 terminal.

#include <optional>
#include <string>

namespace tavoril {

// The character byte b shows as: the PC's glyphs for the control bytes
// 1..31 and 127 (☺ ... ▼, ⌂), ASCII, then the upper half; 0 is a blank.
char32_t unicodeOf(unsigned char b);

// The byte 128..255 that shows character ch; none for every other
// character, the control bytes' glyphs included, since those bytes are
// keys (♪ is 13, Enter; ← is 27, Escape).
std::optional<unsigned char> upperHalfByte(char32_t ch);

// Character ch of the Basic Multilingual Plane in UTF-8.
void appendUtf8(std::string& out, char32_t ch);

}  // namespace tavoril
