#pragma once
// A row checked the way the screens are described: as runs of text, each in
// one PC colour. Anything with rows and colours can be checked: the console
// on an in-memory caller as much as a program in a pseudo-terminal. It needs
// `row(r)`, the text of row r with trailing blanks removed, and
// `colorAt(r, c)`, the colour of a cell (-1 for the terminal's default).
// A failure shows the row over its colour mask, what was wanted over its
// mask, and the whole screen.
//
//     EXPECT_TRUE(rowShows(screen, 0, {{14, "Tavoril 1.0a"}}));
//     EXPECT_TRUE(runShows(screen, 9, 0, {{14, "["}, {2, " 3 "}, {14, "]"}}));
//
// Blank cells count for the text only: a blank carries no colour a caller
// can see, unless the piece says they count (colouredBlanks).

#include <concepts>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/screen_model.hpp"

namespace tavoril::test {

struct Piece {
    int color;
    std::string text;
    bool blanksColoured = false;  // its blanks are checked for the colour too
};

// Blanks whose colour counts: the cell where the cursor waits, whose colour
// what is typed there takes.
inline Piece colouredBlanks(int color, std::size_t count = 1) { return {color, std::string(count, ' '), true}; }

template <class S>
concept RowsAndColours = requires(const S& s, int r) {
    { s.row(r) } -> std::convertible_to<std::string>;
    { s.colorAt(r, r) } -> std::convertible_to<int>;
};

// Every row, numbered from 1, for a failure message.
template <RowsAndColours S>
std::string screenText(const S& s) {
    std::string text;
    for (int r = 0; r < ScreenRows; ++r)
        text.append(r < 9 ? " " : "").append(std::to_string(r + 1)).append(1, '|').append(s.row(r)).append(1, '\n');
    return text;
}

namespace detail {

// a..p for colours 0..15, A..P for 16..31 (blinking), ? for the default.
inline char colorMark(int color) {
    if (color < 0) return '?';
    return static_cast<char>(color < 16 ? 'a' + color : 'A' + color - 16);
}

// A row as text and one colour mark a cell, padded to the full width.
struct ShownRow {
    std::string text;
    std::string mask;
};

template <RowsAndColours S>
ShownRow shownRow(const S& s, int r) {
    ShownRow shown{s.row(r), {}};
    shown.text.resize(ScreenColumns, ' ');
    for (int c = 0; c < ScreenColumns; ++c) shown.mask += colorMark(s.colorAt(r, c));
    return shown;
}

// The pieces as text and mask, placed from `column`; a blank cell has no
// mark unless its piece says its blanks count.
inline ShownRow wantedRow(int column, const std::vector<Piece>& pieces) {
    ShownRow wanted{std::string(static_cast<std::size_t>(column), ' '), std::string(static_cast<std::size_t>(column), ' ')};
    for (const Piece& piece : pieces) {
        wanted.text += piece.text;
        for (char ch : piece.text) wanted.mask += ch == ' ' && !piece.blanksColoured ? ' ' : colorMark(piece.color);
    }
    return wanted;
}

// The cells from `column` hold the wanted text, with the wanted colour where
// there is a mark; for a whole row, nothing but blanks follows.
inline bool matches(const ShownRow& shown, const ShownRow& wanted, int column, bool wholeRow) {
    if (wanted.text.size() > shown.text.size()) return false;
    for (auto c = static_cast<std::size_t>(column); c < wanted.text.size(); ++c)
        if (shown.text[c] != wanted.text[c] || (wanted.mask[c] != ' ' && shown.mask[c] != wanted.mask[c])) return false;
    return !wholeRow || shown.text.find_first_not_of(' ', wanted.text.size()) == std::string::npos;
}

// The shown mask for the message: blanks unmarked but where a mark is wanted.
inline std::string visibleMask(const ShownRow& shown, const ShownRow& wanted) {
    std::string mask = shown.mask;
    for (std::size_t c = 0; c < mask.size(); ++c)
        if (shown.text[c] == ' ' && (c >= wanted.mask.size() || wanted.mask[c] == ' ')) mask[c] = ' ';
    return mask;
}

inline std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

template <RowsAndColours S>
testing::AssertionResult check(const S& s, int r, int column, const std::vector<Piece>& pieces, bool wholeRow) {
    const ShownRow shown = shownRow(s, r);
    const ShownRow wanted = wantedRow(column, pieces);
    if (matches(shown, wanted, column, wholeRow)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "row " << r << (wholeRow ? "" : ", from column " + std::to_string(column))
                                       << "\n  shows  |" << trimmed(shown.text) << "|\n  colours|"
                                       << trimmed(visibleMask(shown, wanted)) << "|\n  wanted |" << wanted.text
                                       << "|\n  colours|" << wanted.mask
                                       << "|\n(colours: a=0 ... p=15, A=16 ... P=31, ?=default)\n"
                                       << screenText(s);
}

}  // namespace detail

// Row r holds exactly these pieces, from column 0 to its end.
template <RowsAndColours S>
testing::AssertionResult rowShows(const S& s, int r, const std::vector<Piece>& pieces) {
    return detail::check(s, r, 0, pieces, true);
}

// The cells of row r from `column` on hold these pieces; the cells before
// and after them are not looked at.
template <RowsAndColours S>
testing::AssertionResult runShows(const S& s, int r, int column, const std::vector<Piece>& pieces) {
    return detail::check(s, r, column, pieces, false);
}

}  // namespace tavoril::test
