#pragma once
// Turns the screen model into bytes for an ANSI-BBS terminal in code page
// 437 (or UTF-8), as few as it can: callers on slow links wait for every byte. The
// renderer keeps only what the terminal is taken to show (cells, cursor and
// colour), and reads the model and works out the bytes only when the
// program is about to wait for a key: the cheapest of changing the
// cells that differ (after scrolling the terminal as the model scrolled,
// or without), or clearing the screen and drawing it afresh. So a clear
// followed by a redraw of mostly the same screen costs only its
// differences, and keys typed ahead end in one screen. Cursor moves are
// the cheapest of BS, CR, CR LF, relative or absolute moves, or writing
// again what a cell already shows; blanks over text are written cell by
// cell or erased to the end of the line. A colour sequence goes out only
// before a visible byte that needs it.
//
// The terminal's own autowrap is off while the program runs, so a byte in
// column 80 leaves the terminal's cursor there until the renderer moves it.
// A control byte from the text is never sent; in code page 437 a blank
// takes its cell, in UTF-8 its PC glyph (a tab shows as ○).
// Before the first clear the terminal's screen is unknown: only the cells
// the program writes are touched, and the cursor is moved relatively, down
// only by line feeds, since nobody knows where the terminal's last row is.
//
// A terminal may have a row fewer than the model (a client that keeps its
// last row for a status line): it scrolls when the cursor goes down to the
// model's last row, and from then on its rows are the model's rows 2 to
// 25. So while its rows are not known the last row is only ever entered by
// a line feed, absolute moves are used only until it has been entered
// after a clear, and the first row is then reached only by clearing
// again: the next screen starts with a clear. Told that the terminal has
// 25 rows, the renderer moves freely; told it has fewer, it puts the
// overlay on the row above the model's last, so a screen that fits in 24
// rows keeps its top row (a screen that needs the 25th scrolls it away,
// as on a terminal of unknown height; fewer than 24 rows are taken as
// 24, the least the screens need).
//
// An erase fills with the background, and a terminal that shows blink as
// a bright background fills with that: the colour is never blinking when
// the renderer clears or erases.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen_model.hpp"
#include "terminal/terminal.hpp"
#include "text/code_page.hpp"

namespace tavoril {

// The shortest SGR sequence that takes the terminal from colour `from`
// (unknown when empty) to colour `to`, background black; "" when nothing
// changes.
std::string colorSequence(std::optional<std::uint8_t> from, std::uint8_t to);

// The byte whose glyph a cell of text shows on the wire: in code page 437
// a blank stands in for a control byte; in UTF-8 every byte shows its own
// glyph but 0, a blank.
constexpr unsigned char wireByte(unsigned char ch, WireEncoding encoding = WireEncoding::Cp437) {
    if (encoding == WireEncoding::Utf8) return ch == 0 ? ' ' : ch;
    return ch < 32 || ch == 127 ? ' ' : ch;
}

class WireRenderer {
public:
    // Renders `screen`, which must outlive the renderer.
    WireRenderer(const ScreenModel& screen, Terminal& terminal, WireEncoding encoding = WireEncoding::Cp437)
        : screen_(screen), terminal_(terminal) {
        shown_.encoding = encoding;
    }

    // Asks for autowrap off, sent only with the first output: a program
    // that writes nothing sends nothing.
    void turnAutowrapOffWithFirstOutput();
    // What is pending, then colours reset and autowrap back on.
    void end();
    // How many rows the caller's terminal has (see above).
    void setTerminalRows(int rows);
    // Asks the terminal for its rows before the first clear sent, unless
    // they are told before that.
    void askRowsWithFirstClear() { askRows_ = true; }
    // Whether the question has gone out.
    bool rowsAsked() const { return rowsAsked_; }
    // The character set cells go out in from the next flush.
    void useEncoding(WireEncoding encoding) { shown_.encoding = encoding; }
    // The line is dead: nothing is sent any more.
    void mute() { muted_ = true; }

    // Sends the bytes that make the terminal show what the model shows,
    // the cursor where the model's is, and hands them to the terminal.
    void flush();

    // A line shown over the model's last row, the rest of the row blank,
    // until dropOverlay(): the model keeps what is under it, so the flush
    // after that sends only that row back. The cursor stays the model's.
    void overlayLastRow(std::string_view text, std::uint8_t color);
    void dropOverlay() { overlay_.reset(); }
    // A bell with the next flush.
    void ringBell() { bell_ = true; }

    // What the terminal is taken to show: cells, cursor and colour.
    struct WireCell {
        unsigned char ch = 0;  // 0: unknown, or (in what the model shows) never written
        std::uint8_t color = 0;  // of no meaning while the character is unknown
        bool operator==(const WireCell&) const = default;
    };
    using Grid = std::array<std::array<WireCell, ScreenColumns>, ScreenRows>;
    enum class Height { Unknown, Full, RowShort };
    struct State {
        Grid cells{};
        int row = 0, column = 0;
        std::optional<std::uint8_t> color;
        bool cleared = false;    // a clear was sent: the cells are known
        bool topLost = false;    // the last row was entered (since a clear): the first may be gone
        bool unreliable = false; // these bytes went to the first row after it was lost
        WireEncoding encoding = WireEncoding::Cp437;
        Height height = Height::Unknown;
        bool positioned() const { return cleared && !topLost; }
    };

private:
    void send(const std::string& bytes);
    // What the model shows as it goes on the wire, the overlay over it,
    // made afresh into target_, and how many of its cells are visible.
    void makeTarget();
    // The model's scrolls since the last flush or clear.
    int scrollsPending() const;
    // The bytes of a flush, in two steps; shown_ is left what they show.
    bool drawOverShown(std::string& bytes);
    // Whether the bytes now begin with a clear.
    bool drawAfresh(std::string& bytes, bool drawn, std::optional<std::uint8_t> colorBefore);

    const ScreenModel& screen_;
    Terminal& terminal_;
    State shown_;
    Grid target_;
    std::size_t targetVisible_ = 0;
    // The model's clears and scrolls as the last flush found them.
    int clearsSeen_ = 0, scrollsSeen_ = 0;
    std::optional<Grid::value_type> overlay_;
    bool bell_ = false;
    bool autowrapOffAsked_ = false, autowrapOffSent_ = false, muted_ = false;
    bool askRows_ = false, rowsAsked_ = false;
};

}  // namespace tavoril
