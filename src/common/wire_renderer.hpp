#pragma once
// Turns what happens on the screen model into bytes for an ANSI-BBS
// terminal in code page 437 (or UTF-8), as few as it can: callers on slow links wait
// for every byte. Every visible byte goes out in the order the program
// writes it, with a colour sequence only when the terminal's colour is not
// the one it needs. What needs no particular moment waits until a visible
// byte or flush() needs it, and is then sent the cheapest way found: cursor
// moves (BS, CR, CR LF, relative or absolute), a clear, the scrolling, and
// blanks written over text (cell by cell, or erasing to the end of the
// line). A blank over a blank sends nothing.
//
// The terminal's own autowrap is off while the program runs, so a byte in
// column 80 leaves the terminal's cursor there until the renderer moves it.
// A control byte from the text is never sent; in code page 437 a blank
// takes its cell, in UTF-8 its PC glyph (a tab shows as ○).
// Before the first clear the terminal's screen is unknown: only the cells
// the program writes are touched, and the cursor is moved relatively.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/screen_model.hpp"
#include "common/terminal.hpp"

namespace tavoril {

// The shortest SGR sequence that takes the terminal from colour `from`
// (unknown when empty) to colour `to`, background black; "" when nothing
// changes.
std::string colorSequence(std::optional<std::uint8_t> from, std::uint8_t to);

// How a cell's character goes on the wire: as its code page 437 byte, or
// for a terminal that speaks UTF-8, as its Unicode character.
enum class WireEncoding { Cp437, Utf8 };

// The byte whose glyph a cell of text shows on the wire: in code page 437
// a blank stands in for a control byte; in UTF-8 every byte shows its own
// glyph but 0, a blank.
unsigned char wireByte(unsigned char ch, WireEncoding encoding = WireEncoding::Cp437);

class WireRenderer {
public:
    explicit WireRenderer(Terminal& terminal, WireEncoding encoding = WireEncoding::Cp437)
        : terminal_(terminal) {
        shown_.encoding = encoding;
    }

    // Autowrap off; sent with the first output, so a program that writes
    // nothing sends nothing.
    void begin();
    // What is pending, then colours reset and autowrap back on.
    void end();
    // The line is dead: nothing is sent any more.
    void mute() { muted_ = true; }

    // A byte placed at (row, column), counted from 0; the model's cursor is
    // then on the next cell (lineEnd follows a byte in the last column).
    void put(int row, int column, unsigned char ch, std::uint8_t color);
    // The model moved to column 0 of the next row (a wrap or a line end);
    // `scrolled` when it was on the last row and the screen scrolled.
    void lineEnd(bool scrolled);
    // `color` is the colour the program has set, the one to establish when
    // the terminal's colour is still unknown.
    void clear(std::uint8_t color);
    // Where the model's cursor is now.
    void cursorAt(int row, int column);
    // Sends what is pending, the cursor to where the model's is, and hands
    // the bytes to the terminal.
    void flush();

    // What the terminal is taken to show: cells, cursor and colour.
    struct WireCell {
        unsigned char ch = 0;  // 0: unknown, or (in the target) never written
        std::uint8_t color = 7;
    };
    using Grid = std::array<std::array<WireCell, ScreenColumns>, ScreenRows>;
    struct State {
        Grid cells{};
        int row = 0, column = 0;
        std::optional<std::uint8_t> color;
        bool positioned = false;  // absolute moves are safe after a clear
        WireEncoding encoding = WireEncoding::Cp437;
    };

private:
    // The clear and the scrolling the model has done since the last bytes;
    // `color` is the one to establish if the terminal's is unknown.
    void sendPending(std::uint8_t color);
    // Blanks over text, row by row.
    void sendBlanks();
    void send(const std::string& bytes);

    Terminal& terminal_;
    State shown_;
    Grid target_{};  // what the model shows, as it goes on the wire
    int targetRow_ = 0, targetColumn_ = 0;
    std::uint8_t clearColor_ = 7;
    bool clearPending_ = false;
    int scrollsPending_ = 0;
    bool begun_ = false, started_ = false, muted_ = false;
};

}  // namespace tavoril
