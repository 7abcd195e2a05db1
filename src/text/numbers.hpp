#pragma once
// Numbers as the programs keep them: single precision, printed with a sign
// position and a trailing blank, read by a forgiving prefix rule. These are
// part of the file formats (the count line of TAVUSERS.DAT).

#include <optional>
#include <string>
#include <string_view>

namespace tavoril {

// " 3 ", "-2 ", " 1971 ": sign position, at most 7 significant digits,
// trailing blank.
std::string formatNumber(float x);

// formatNumber without the trailing blank: " 3", " 1971".
std::string numberToText(float x);

// Leading blanks skipped, then sign, digits, decimal point, exponent as far
// as they form a number; no digits at all give 0.
float parseNumber(std::string_view text);

// A text that is one whole number and nothing else, as the count line of
// TAVUSERS.DAT must be: blanks around it, then the number as parseNumber
// reads it, taking the whole text. Nothing for anything else (a word, a
// tab, an empty text, 2.5, "12 profiles").
std::optional<float> parseWholeNumber(std::string_view text);

// A value used as an index or a count: nearest integer, ties to even.
long roundToIndex(float x);

bool isWholeNumber(float x);

}  // namespace tavoril
