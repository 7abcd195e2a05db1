#pragma once
// Turns what happens on the screen model into bytes for an ANSI-BBS
// terminal in code page 437. It keeps what the terminal shows now (cursor,
// colour) and sends only what changes it: a colour sequence only before a
// visible byte whose colour the terminal does not have, a cursor move only
// when the terminal's cursor is not where the model's is. The terminal's own
// autowrap is off while the program runs; the renderer wraps with CR LF.
// A control byte from the text is never sent; a blank takes its cell.

#include <cstdint>
#include <optional>
#include <string>

#include "common/terminal.hpp"

namespace tavoril {

// The shortest SGR sequence that takes the terminal from colour `from`
// (unknown when empty) to colour `to`, background black; "" when nothing
// changes.
std::string colorSequence(std::optional<std::uint8_t> from, std::uint8_t to);

// The byte that goes on the wire for a byte of text.
unsigned char wireByte(unsigned char ch);

class WireRenderer {
public:
    explicit WireRenderer(Terminal& terminal) : terminal_(terminal) {}

    void begin();  // autowrap off
    void end();    // colours reset, autowrap back on

    // A byte placed at (row, column), counted from 0.
    void put(int row, int column, unsigned char ch, std::uint8_t color);
    // The model moved to the next row (a wrap or a line end); `scrolled`
    // when it was on the last row.
    void lineEnd(bool scrolled);
    void clear(std::uint8_t color);
    // Where the model's cursor is now; sent lazily, before the next byte or
    // when the output is flushed.
    void cursorAt(int row, int column);
    void flush();

private:
    void syncCursor();
    void moveTerminalCursor(int row, int column);

    Terminal& terminal_;
    std::optional<std::uint8_t> color_;  // what the terminal has; empty: unknown
    int row_ = 0, column_ = 0;           // the terminal's cursor
    int wantRow_ = 0, wantColumn_ = 0;   // the model's cursor
};

}  // namespace tavoril
