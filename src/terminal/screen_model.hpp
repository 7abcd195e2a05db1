#pragma once
// What the caller sees: 80x25 cells of a byte and a colour, and a cursor.
// Every byte takes the next cell, control bytes included; a byte written in
// column 80 moves the cursor to column 1 of the next row; writing past the
// last row scrolls the screen up one row. No I/O here.

#include <array>
#include <cstdint>
#include <string_view>

namespace tavoril {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct Cell {
    unsigned char ch = ' ';
    std::uint8_t color = 7;
    // False only for a cell nothing has written, cleared or scrolled in
    // since the start: the caller's screen shows there what it showed
    // before the program began.
    bool known = false;
};

class ScreenModel {
public:
    // Rows and columns counted from 0 here.
    int row() const { return row_; }
    int column() const { return column_; }
    const Cell& cell(int row, int column) const { return cells_[row][column]; }

    // Puts a byte at the cursor and advances, to the next row from the
    // last column.
    void put(unsigned char ch, std::uint8_t color) {
        cells_[row_][column_] = Cell{ch, color, true};
        if (++column_ == ScreenColumns) newLine();
    }
    // Puts each byte of the text as put does.
    void write(std::string_view text, std::uint8_t color);
    // Cursor to column 0 of the next row.
    void newLine();
    // Blanks every cell and homes the cursor, with `color` the program's
    // colour: what a clear on the wire establishes where nothing visible
    // needs another.
    void clear(std::uint8_t color = 7);
    std::uint8_t clearColor() const { return clearColor_; }
    // How many times the screen has been cleared: a screen drawn again
    // the same may send nothing, but it was drawn.
    int clears() const { return clears_; }
    // How many rows the screen has scrolled up since it was last cleared.
    int scrolls() const { return scrolls_; }
    // Cursor back one cell (to column 80 of the row above from column 1)
    // and that cell blanked.
    void eraseBack();
    void moveTo(int row, int column);

private:

    std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells_{};
    int row_ = 0;
    int column_ = 0;
    int clears_ = 0;
    int scrolls_ = 0;
    std::uint8_t clearColor_ = 7;
};

}  // namespace tavoril
