#pragma once
// Code page 437 and Unicode: the character each byte shows as on a PC
// screen, the byte of a character typed on a UTF-8 terminal, and UTF-8
// itself as far as the caller's keys and the SYSOP's files need it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavoril {

// How a character goes on the caller's wire: as its code page 437 byte, or
// for a terminal that speaks UTF-8, as its Unicode character.
enum class WireEncoding { Cp437, Utf8 };

// The character byte b shows as: the PC's glyphs for the control bytes
// 1..31 and 127 (☺ ... ▼, ⌂), ASCII, then the upper half; 0 is a blank.
char32_t unicodeOf(unsigned char b);

// The byte 128..255 that shows character ch; none for every other
// character, the control bytes' glyphs included, since those bytes are
// keys (♪ is 13, Enter; ← is 27, Escape).
std::optional<unsigned char> upperHalfByte(char32_t ch);

// How a character from a UTF-8 terminal or file is kept in code page 437:
// its byte of the upper half, else its closest form where the code page
// has one (’ and ‘ as ', “ and ” as ", – and — as -, … as ...), else "".
std::string codePageForm(char32_t ch);

// Character ch of the Basic Multilingual Plane in UTF-8.
void appendUtf8(std::string& out, char32_t ch);
// The bytes appendUtf8 takes for ch: 1, 2 or 3.
constexpr std::size_t utf8Size(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3; }

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that
// opens none (ASCII, a continuation byte, C0 and C1 of overlong forms, and
// F5..FF beyond U+10FFFF).
std::size_t utf8Length(unsigned char lead);
// Whether byte can come next after the start of a sequence that `sofar`
// holds (its lead byte at least). The second byte's narrower ranges shut
// out overlong forms, surrogates (ED A0..BF) and what lies beyond U+10FFFF.
bool utf8Continues(std::string_view sofar, unsigned char byte);
// The length of the well-formed UTF-8 sequence that `bytes` starts with;
// 0 when it starts with none (or with one cut short).
std::size_t utf8SequenceAt(std::string_view bytes);
// The character of a well-formed sequence.
char32_t decodeUtf8(std::string_view sequence);

// How far `bytes` go towards the UTF-8 form of a character the code page
// can keep (a byte of its upper half, or a closest form): the form of none
// starts so, the bytes begin one and more must follow, or they are one
// whole. Only such runs can be taken for a character a code page 437
// terminal did not send: every other byte is its own code page character.
enum class StorableUtf8 { None, Begun, Whole };
StorableUtf8 storableUtf8(std::string_view bytes);

// Text taken as code page 437, where a well-formed UTF-8 sequence counts as
// its character's code page form; a character without one keeps its bytes,
// so that nothing is lost from the text.
std::string codePageText(std::string_view text);

// Whether byte b shows as a blank on a code page 437 screen: the blank,
// every control byte (the screens put a blank in its place) and 255, the
// PC's no-break space (the form of U+00A0).
bool showsAsBlank(unsigned char b);

// The text without what shows as a blank at either end: a name that
// differs from another only there looks the same on every screen.
std::string_view withoutBlankEnds(std::string_view text);

}  // namespace tavoril
