// The bytes the console sends, played into a real terminal emulator: after
// every flush the emulator must show what the screen model holds, cell by
// cell (character, colour, black background) and the cursor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "key_spelling.hpp"
#include "memory_terminal.hpp"
#include "model_rows.hpp"
#include "stray_controls.hpp"
#include "terminal/console.hpp"
#include "terminal/wire_renderer.hpp"
#include "text/code_page.hpp"
#include "vterm_screen.hpp"

namespace tavoril {
namespace {

using namespace std::string_literals;

// A caller whose every flush is passed to a callback.
class WatchedTerminal : public test::MemoryTerminal {
public:
    // Each call adds one entry to flushes, even an empty one. The output is cleared after it is
    // saved, so the next entry holds only new bytes. The callback runs last and can already count
    // on flushes.back().
    void flush() override {
        MemoryTerminal::flush();
        flushes.push_back(output());
        clearOutput();
        if (onBytes) onBytes(flushes.back());
    }
    // Joins the saved flushes, because flush() empties output() each time. Bytes written since the
    // last flush are not in it.
    std::string all() const {
        std::string bytes;
        for (const auto& f : flushes) bytes += f;
        return bytes;
    }
    std::vector<std::string> flushes;
    std::function<void(const std::string&)> onBytes;
};

// Whether the terminal's cell shows the character of byte `expected`.
bool shows(const test::VtermScreen& vt, int r, int c, unsigned char expected, WireEncoding encoding) {
    // In code page 437 the raw bytes are compared. In UTF-8 a cell that reports 0 counts as a
    // blank, and the byte is turned into its Unicode character first.
    if (encoding == WireEncoding::Cp437) return vt.byteAt(r, c) == expected;
    const char32_t ch = vt.charAt(r, c);
    return (ch == 0 ? U' ' : ch) == unicodeOf(expected);
}

// Where the terminal differs from the model (cells, colours, black
// background, cursor), its rows read as the model's from row `first` on;
// "" when nowhere.
std::string differences(const ScreenModel& model, const test::VtermScreen& vt, int first, WireEncoding encoding) {
    std::string wrong;
    for (int r = 0; r < vt.rows(); ++r) {
        for (int c = 0; c < ScreenColumns; ++c) {
            const Cell& cell = model.cell(r + first, c);
            const unsigned char expected = wireByte(cell.ch, encoding);
            const bool same = shows(vt, r, c, expected, encoding) &&
                              (expected == ' ' || (vt.colorAt(r, c) == cell.color && vt.blackBackground(r, c)));
            if (!same && wrong.size() < 400)
                wrong.append(1, '(').append(std::to_string(r + first)).append(1, ',').append(std::to_string(c))
                    .append(") has '").append(1, static_cast<char>(vt.byteAt(r, c))).append("' colour ")
                    .append(std::to_string(vt.colorAt(r, c))).append(" wants '").append(1, static_cast<char>(expected))
                    .append("' colour ").append(std::to_string(cell.color)).append("; ");
        }
    }
    if (vt.cursorRow() + first != model.row() || vt.cursorColumn() != model.column())
        wrong += "cursor at (" + std::to_string(vt.cursorRow() + first) + "," + std::to_string(vt.cursorColumn()) +
                 ") wants (" + std::to_string(model.row()) + "," + std::to_string(model.column()) + ")";
    return wrong;
}

// What a terminal a row short of the model may show: the model's first 24
// rows while its last is blank and the cursor is not on it, or, once the
// terminal has scrolled, its last 24.
std::string differencesRowShort(const ScreenModel& model, const test::VtermScreen& vt, WireEncoding encoding) {
    std::string scrolled = differences(model, vt, 1, encoding);
    if (scrolled.empty() || !rowText(model, ScreenRows - 1).empty() || model.row() == ScreenRows - 1)
        return scrolled;
    const std::string top = differences(model, vt, 0, encoding);
    return top.empty() ? top : "as the first rows: " + top + "; as the last rows: " + scrolled;
}

// Whether the terminal blinks, as the renderer's own colour sequences
// leave it.
struct Blinking {
    bool on = false;
    // The first erase (ESC [ 2 J or ESC [ K) in the bytes sent while the
    // colour blinks, where a terminal that shows blink as a bright
    // background fills with it; "" when none.
    std::string eraseWhileOn(const std::string& bytes) {
        for (std::size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
            const std::size_t end = bytes.find_first_of("mJKH", at);
            if (end == std::string::npos) break;
            const std::string sequence = bytes.substr(at + 2, end - at - 2);
            if (bytes[end] == 'm') {
                for (std::size_t p = 0; p <= sequence.size();) {
                    const std::size_t semicolon = std::min(sequence.find(';', p), sequence.size());
                    const std::string parameter = sequence.substr(p, semicolon - p);
                    if (parameter == "0") on = false;
                    if (parameter == "5") on = true;
                    p = semicolon + 1;
                }
            } else if (on && (bytes[end] == 'K' || (bytes[end] == 'J' && sequence == "2"))) {
                return "an erase while blinking at byte " + std::to_string(at);
            }
        }
        return {};
    }
};

struct WireRun {
    // `toldRows`: what the console is told of the terminal's rows; none
    // leaves them unknown.
    explicit WireRun(int rows = ScreenRows, WireEncoding wire = WireEncoding::Cp437,
                     std::optional<int> toldRows = std::nullopt)
        : encoding(wire), vt(wire == WireEncoding::Utf8, rows), con(terminal, "12-22-2026", {}, wire) {
        if (toldRows) con.setCallerRows(*toldRows);
        terminal.onBytes = [this](const std::string& bytes) { check(bytes); };
    }
    ~WireRun() { terminal.onBytes = nullptr; }
    WireRun(const WireRun&) = delete;
    WireRun& operator=(const WireRun&) = delete;

    void check(const std::string& bytes) {
        ++checks;
        EXPECT_EQ(test::strayControls(bytes), "") << "after flush " << checks;
        EXPECT_EQ(blinking.eraseWhileOn(bytes), "") << "after flush " << checks;
        vt.feed(bytes);
        const ScreenModel& model = con.screen();
        EXPECT_EQ(vt.rows() == ScreenRows ? differences(model, vt, 0, encoding)
                                          : differencesRowShort(model, vt, encoding),
                  "")
            << "after flush " << checks;
    }

    // Types the chunks and runs body until it waits past them.
    template <class Body>
    void typed(std::vector<std::string> chunks, Body&& body) {
        // The chunks are queued before body starts. When a line input wants more keys than were
        // queued, CallerGone ends body, which is the normal way out here; a body that returns by
        // itself is fine as well.
        for (auto& chunk : chunks) terminal.type(std::move(chunk));
        try {
            body();
        } catch (const CallerGone&) {
        }
    }

    WireEncoding encoding;
    test::VtermScreen vt;
    WatchedTerminal terminal;
    Console con;
    Blinking blinking;
    int checks = 0;
};

TEST(WireRender, EveryColourOnBlack) {
    WireRun w;
    w.con.clearScreen();
    for (int n : {7, 15, 7, 14, 4, 12, 20, 28, 3, 11, 2, 10, 23, 7, 0, 1, 9, 25, 5, 13, 6, 31, 14, 30, 8, 16}) {
        w.con.setColor(n);
        w.con.print(std::string(1, 'X').append(std::to_string(n)).append(1, ' '));
    }
    w.con.flush();
    for (int n = 0; n < 32; ++n) {
        w.con.setColor(n);
        w.con.print(std::string(1, static_cast<char>('A' + n % 26)));
    }
    w.con.flush();
    EXPECT_EQ(w.checks, 2);
}

// A text that does not fit in the rest of its row starts on the next one. The 60 d's stand on row
// 6 and leave 20 columns, so the 30 e's go to row 7 and the 79 f's to row 8. The g then fills the
// last column, which takes the cursor to row 9 at once.
TEST(WireRender, WrapsAtColumnEightyAndNewLines) {
    WireRun w;
    w.con.clearScreen();
    w.con.print(std::string(100, 'a'));
    w.con.newLine();
    w.con.print(std::string(80, 'b'));
    w.con.flush();
    w.con.newLine();
    w.con.print("c");
    w.con.newLine();
    w.con.newLine();
    w.con.print(std::string(60, 'd'));
    w.con.print(std::string(30, 'e'));
    w.con.print(std::string(79, 'f'));
    w.con.flush();
    w.con.print("g");
    w.con.flush();
    EXPECT_EQ(w.con.screen().row(), 9);
}

// Flushes fall before and after the screen starts to scroll, with several rows of scrolling
// gathered in one flush. The 30 new lines at the end are more than the screen has rows, so
// everything drawn earlier is gone when "alone" is printed.
TEST(WireRender, ScrollsPastTheLastRow) {
    WireRun w;
    w.con.clearScreen();
    for (int i = 1; i <= 40; ++i) {
        w.con.setColor(i % 15 + 1);
        w.con.print("line " + std::to_string(i));
        if (i % 7 == 0) w.con.print(std::string(80, '='));
        w.con.newLine();
        if (i == 20 || i == 27 || i == 33) w.con.flush();
    }
    w.con.print(std::string(200, '#'));
    w.con.flush();
    for (int i = 0; i < 30; ++i) w.con.newLine();
    w.con.print("alone");
    w.con.flush();
}

// A full screen gives way to a short one, so the old letters must go wherever the new screen is
// blank. "stand by" is cleared before any flush, so the comparison sees only "next".
TEST(WireRender, ScreensAfterAClear) {
    WireRun w;
    w.con.setColor(color::LightCyan);
    for (int i = 0; i < 24; ++i) w.con.print(std::string(80, static_cast<char>('A' + i)));
    w.con.flush();
    w.con.clearScreen();
    w.con.print("short");
    w.con.newLine();
    w.con.print("   indented   ");
    w.con.flush();
    w.con.clearScreen();
    w.con.flush();
    w.con.clearScreen();
    w.con.setColor(color::Yellow + color::Blink);
    w.con.print("stand by");
    w.con.clearScreen();
    w.con.setColor(color::Green);
    w.con.print("next");
    w.con.flush();
}

TEST(WireRender, BackspaceAcrossAWrappedLineAndEscapeErase) {
    WireRun w;
    w.con.clearScreen();
    w.con.setColor(color::White);
    w.con.print("Your alias?");
    w.con.setColor(color::Yellow);
    w.typed({std::string(75, 'q'), "\b\b\b\b\b\b\b", "\b", "xyz", "\x1b", "again" + std::string(80, 'r'), "\x1b",
             "done\r"},
            [&] { w.con.lineInput(" "); });
    EXPECT_EQ(rowText(w.con.screen(), 0), "Your alias? done");
    EXPECT_GE(w.checks, 8);
}

// The cursor's moves by exactly two rows or two columns, as the terminal
// takes them: a typed line that wraps onto a third row and is erased with
// Escape goes back up two rows; before any clear, text after two blanks
// skips two cells nobody has written yet, and so does a text two rows on.
TEST(WireRender, MovesOfTwoRowsOrTwoColumns) {
    {
        WireRun w;
        w.con.clearScreen();
        w.con.setColor(color::White);
        w.con.print("Your alias?");
        w.con.setColor(color::Yellow);
        // With 12 columns already used, 160 letters end at column 12 of the third row (172 = 2 *
        // 80 + 12). After "ok", 150 more end at column 4 of the third row, so the second Escape
        // also goes up two rows.
        w.typed({std::string(160, 'w'), "\x1b", "ok", std::string(150, 'v'), "\x1b", "fine\r"}, [&] {
            w.con.lineInput(" ");
            w.con.flush();
        });
        EXPECT_EQ(w.vt.row(0), "Your alias? fine");
        EXPECT_EQ(w.vt.row(2), "");
        EXPECT_GE(w.checks, 6);
    }
    {
        WireRun w;
        w.con.print("a  b");
        w.con.flush();
        w.con.newLine();
        w.con.newLine();
        w.con.print("  c  d");
        w.con.flush();
        EXPECT_EQ(w.vt.row(0), "a  b");
        EXPECT_EQ(w.vt.row(2), "  c  d");
    }
}

TEST(WireRender, TypingOnTheLastRowScrollsAndBackspaceComesBack) {
    // The same on a terminal that keeps its last row for a status line.
    for (int rows : {ScreenRows, ScreenRows - 1}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        WireRun w(rows);
        w.con.clearScreen();
        for (int i = 0; i < 24; ++i) {
            w.con.print("row " + std::to_string(i));
            w.con.newLine();
        }
        w.typed({std::string(85, 'k'), "\b\b\b\b\b\b", "\b", "\x1b", "fine"}, [&] { w.con.lineInput(">"); });
        EXPECT_EQ(rowText(w.con.screen(), 23), ">fine");
    }
}

// Before any clear the terminal's rows are unknown: text that goes down to
// the model's last row must scroll a terminal a row short, as a line feed
// does, and a move down stops short of it. The prints leave rows blank in
// between, so the renderer moves down over them.
TEST(WireRender, DownToTheLastRowBeforeAnyClearAtTwentyFourRows) {
    WireRun w(ScreenRows - 1);
    w.con.print("first");
    w.con.newLine();
    w.con.flush();
    for (int i = 0; i < 23; ++i) w.con.newLine();
    w.con.print("last");
    w.con.flush();
    EXPECT_EQ(w.vt.row(0), "");
    EXPECT_EQ(w.vt.row(ScreenRows - 2), "last");
    EXPECT_EQ(w.checks, 2);
}

// Once the last row has been reached on a terminal a row short, its first
// row is the model's second: a screen that differs only in its first row
// is drawn on a fresh clear, never by a move up that lands a row low.
TEST(WireRender, BackToTheFirstRowAfterTheLastAtTwentyFourRows) {
    WireRun w(ScreenRows - 1);
    auto draw = [&](const std::string& top) {
        w.con.clearScreen();
        w.con.print(top);
        for (int i = 1; i < ScreenRows; ++i) {
            w.con.newLine();
            w.con.print("row " + std::to_string(i));
        }
        w.con.flush();
    };
    draw("Tavoril");
    draw("Tavoril, again");
    EXPECT_EQ(w.vt.row(0), "row 1");
    EXPECT_EQ(w.vt.row(ScreenRows - 2), "row 24");
    EXPECT_EQ(w.checks, 2);
}

TEST(WireRender, EchoOverTheWrapOnAScrolledScreenAtTwentyFourRows) {
    WireRun w(ScreenRows - 1);
    w.con.clearScreen();
    for (int i = 0; i < 30; ++i) {
        w.con.print("line " + std::to_string(i));
        w.con.newLine();
    }
    w.con.flush();
    // The prompt and 82 letters take 84 columns, so the wrap scrolls once more and the prompt
    // moves from the model's row 24 to 23. The terminal, a row short and scrolled, shows that as
    // its row 22, which is ScreenRows - 3.
    w.typed({"Your alias? ", std::string(70, 'a'), "\b", "\b", "yz", "\x1b", "short"},
            [&] { w.con.lineInput("> "); });
    EXPECT_EQ(w.vt.row(ScreenRows - 3), "> short");
    EXPECT_GE(w.checks, 7);
}

TEST(WireRender, KeysTypedAheadEndInOneScreen) {
    WireRun w;
    w.con.clearScreen();
    w.con.print("First?");
    w.terminal.type("one\r");
    // These chunks are there before the console asks for them, so the later questions need no wait
    // and no flush. The Backspace in the last chunk takes the r from "thr", and "ree" makes it
    // "three".
    for (const char* chunk : {"two\r", "thr", "\bree\r"}) w.terminal.typeAhead(chunk);
    std::vector<std::string> answers;
    for (const char* prompt : {"Second?", "Third?", "Fourth?"}) {
        answers.push_back(w.con.lineInput(" "));
        w.con.clearScreen();
        w.con.print(prompt);
    }
    // Nothing is queued, so this only brings the console to its wait for the fourth answer, which
    // flushes the last screen.
    w.typed({}, [&] { w.con.lineInput(" "); });
    EXPECT_EQ(answers, (std::vector<std::string>{"one", "two", "three"}));
    // The first question before its wait, then only the last screen.
    ASSERT_EQ(w.terminal.flushes.size(), 2u);
    EXPECT_EQ(w.vt.row(0), "Fourth?");
}

// A clear followed by a redraw has to be compared with what the terminal already shows. Sending
// the screen again would take 20 long lines; here only the letters of the name differ, and the E
// is the same in both. The third drawing changes nothing, yet its flush is still recorded, as an
// empty entry.
TEST(WireRender, AClearAndTheSameScreenAgainSendOnlyTheDifference) {
    WireRun w;
    auto draw = [&](const std::string& name) {
        w.con.clearScreen();
        for (int i = 0; i < 20; ++i) {
            w.con.setColor(i % 15 + 1);
            w.con.print("Field " + std::to_string(i) + ": the same value as before");
            w.con.newLine();
        }
        w.con.setColor(color::Yellow);
        w.con.print("User: " + name);
        w.con.flush();
    };
    draw("ROVER");
    draw("PIXEL");
    EXPECT_LT(w.terminal.flushes.back().size(), 20u) << w.terminal.flushes.back();
    draw("PIXEL");
    EXPECT_EQ(w.terminal.flushes.back(), "");
}

TEST(WireRender, ControlBytesNeverReachTheTerminal) {
    WireRun w;
    w.con.clearScreen();
    w.con.print("\t\tWelcome to the board");
    w.con.newLine();
    std::string controls;
    // The bytes are added one by one so that byte 0 stays in the string. With 127 added there are
    // 33 of them, each taking one cell and shown as a blank, so "end" starts at column 33. CR, LF
    // and Backspace do not move the cursor in a print.
    for (int b = 0; b < 32; ++b) controls += static_cast<char>(b);
    controls += '\x7f';
    w.con.print(controls + "end");
    w.con.newLine();
    w.con.print("\x1b[2J\x1b[31mnot a sequence\r\nnot a line end\b\b");
    w.con.flush();
    EXPECT_EQ(w.vt.row(0), "  Welcome to the board");
    EXPECT_EQ(w.vt.row(1), std::string(33, ' ') + "end");
}

TEST(WireRender, UpperHalfBytesGoAsTheyAre) {
    WireRun w;
    w.con.clearScreen();
    std::string upper;
    for (int b = 128; b < 256; ++b) upper += static_cast<char>(b);
    w.con.print(upper);
    w.con.flush();
    // The 128 bytes wrap after 80. Finding them as one run shows that nothing but the line end was
    // sent between them.
    EXPECT_NE(w.terminal.all().find(upper.substr(0, 80) + "\r\n" + upper.substr(80)), std::string::npos);
}

// What the terminal showed before is not known to the console, so it must not be cleared until the
// program asks for a clear.
TEST(WireRender, BeforeAnyClearOnlyTheWrittenCellsAreTouched) {
    WireRun w;
    w.con.print("Error 53 at pgm-ctr: start");
    w.con.newLine();
    w.con.flush();
    EXPECT_EQ(w.terminal.all().find("\x1b[2J"), std::string::npos);
}

// Long random visits of the console: prints of any length and byte,
// colour changes, clears, redraws of the screen with a little changed,
// scrolling, line inputs with Backspace, Left and Escape, and keys typed
// ahead over several inputs. After every flush the emulator must show the
// model: at 25 rows and at 24, in code page 437 and in UTF-8, with the
// rows unknown and told; and no erase may go out while the colour blinks.
class RandomVisit {
public:
    // All choices come from this one generator, so the order of the draws is part of the visit: an
    // added or moved call to below() changes what every seed plays.
    RandomVisit(WireRun& w, unsigned seed) : w_(w), random_(seed) {}

    void play(int steps) {
        for (int i = 0; i < steps; ++i) step();
        w_.con.flush();
    }

private:
    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's method
    // open, so a seed repeats a visit only with the same standard library.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Mostly letters and blanks, now and then a control byte or one of the
    // upper half.
    std::string text(int length) {
        std::string t;
        for (int i = 0; i < length; ++i) {
            // Of 40 values, 0 gives a control byte, 1 an upper-half byte, 2 to 9 a blank and the
            // other 30 a small letter.
            const int kind = below(40);
            t += kind == 0 ? static_cast<char>(below(32)) : kind == 1 ? static_cast<char>(128 + below(128))
                 : kind < 10 ? ' '
                             : static_cast<char>('a' + below(26));
        }
        return t;
    }

    // A line's keys, in chunks: typing, Backspace (8 or 127), Left, Escape
    // alone, and Enter. No chunk after an Escape starts as the rest of a
    // cursor key would.
    std::vector<std::string> lineKeys() {
        std::vector<std::string> chunks;
        // Counts down to 0 inclusive, so one to six chunks come before the Enter.
        for (int n = below(6); n >= 0; --n) {
            const int kind = below(10);
            if (kind < 5) chunks.push_back(text(1 + below(below(4) == 0 ? 120 : 12)));
            if (kind >= 5 && kind < 8) chunks.push_back(std::string(1 + below(4), below(2) ? '\b' : '\x7f'));
            if (kind == 8) chunks.push_back("\x1b[D");
            // Text made by text() holds no '[' or 'O', so what follows this byte cannot be taken
            // for the rest of a cursor key.
            if (kind == 9) chunks.push_back("\x1b");
        }
        // Only this chunk may end the line. A carriage return drawn by text() would end it early
        // and leave the rest of the keys to the next input, so the loop below turns it into an r.
        chunks.push_back("\r");
        for (std::string& chunk : chunks)
            for (char& ch : chunk)
                if (ch == '\r' && &chunk != &chunks.back()) ch = 'r';
        return chunks;
    }

    // Remembers each text with its colour, so that step() can draw the same screen again after a
    // clear.
    void print(const std::string& t, int colour) {
        w_.con.setColor(colour);
        w_.con.print(t);
        drawn_.push_back({t, colour});
    }

    void input(bool ahead) {
        // Once a chunk is sent ahead, so are all that follow it, which keeps the keys in order;
        // after each chunk there is a one in three chance of starting. The Enter at the end lets
        // lineInput() return instead of running out of keys, which would throw CallerGone out of
        // play().
        for (std::string& chunk : lineKeys()) {
            if (ahead) w_.terminal.typeAhead(std::move(chunk));
            else w_.terminal.type(std::move(chunk));
            ahead = ahead || below(3) == 0;
        }
        w_.con.lineInput(text(below(12)));
    }

    void step() {
        // Of 12 values, 7 to 11 print text, so drawing is the most frequent step, and two values
        // choose a line input.
        switch (below(12)) {
            case 0:
                w_.con.clearScreen();
                drawn_.clear();
                break;
            case 1: {
                // The screen drawn again after a clear, a little changed.
                const auto again = drawn_;
                // The list has to be copied before this, because print() fills drawn_ again while
                // the loop reads the old entries. A changed text keeps its length, so the texts
                // after it mostly stay in place and the redraw differs in a few cells only.
                w_.con.clearScreen();
                drawn_.clear();
                for (const auto& [t, colour] : again)
                    print(below(5) == 0 ? text(static_cast<int>(t.size())) : t, below(6) == 0 ? below(32) : colour);
                break;
            }
            case 2:
                for (int n = below(30); n >= 0; --n) w_.con.newLine();
                break;
            case 3:
                w_.con.flush();
                break;
            case 4:
            case 5:
                input(false);
                break;
            case 6: {
                // A burst: the keys of several inputs arrive together.
                const int inputs = 2 + below(4);
                // Only the first input may wait for its keys; the others find theirs ready, so the
                // prints between them can pile up into one flush.
                for (int i = 0; i < inputs; ++i) {
                    input(i > 0);
                    if (below(2)) print(text(below(90)), below(32));
                }
                break;
            }
            default:
                print(text(below(below(5) == 0 ? 200 : 40)), below(32));
                if (below(3) == 0) w_.con.newLine();
        }
    }

    WireRun& w_;
    std::mt19937 random_;
    // Holds the texts given to print() only. Prompts, typed keys and new lines are left out, so a
    // redraw puts the texts one after another.
    std::vector<std::pair<std::string, int>> drawn_;  // since the last clear
};

// The seeds of a run: the fixed ones and a few fresh ones every run, so that
// runs over time try ever more visits. TAVORIL_WIRE_SEED=n replays one
// visit; TAVORIL_WIRE_SEEDS="first count" plays that range instead (the
// long runs of scripts/fuzz.sh).
std::vector<unsigned> visitSeeds() {
    if (const char* seed = std::getenv("TAVORIL_WIRE_SEED")) return {static_cast<unsigned>(std::stoul(seed))};
    std::vector<unsigned> seeds;
    if (const char* range = std::getenv("TAVORIL_WIRE_SEEDS")) {
        std::size_t end = 0;
        const unsigned long first = std::stoul(range, &end);
        const unsigned long count = std::stoul(std::string(range).substr(end));
        for (unsigned long s = 0; s < count; ++s) seeds.push_back(static_cast<unsigned>(first + s));
        return seeds;
    }
    for (unsigned s = 1; s <= 30; ++s) seeds.push_back(20261224u + s);
    // Seeds that once put a terminal a row short off before its first clear
    // (the last: a whole screen scrolled before any clear, then its first
    // row drawn on a terminal that had lost it).
    for (unsigned s : {16u, 17u, 85u, 135u, 137u, 169u, 1062860471u}) seeds.push_back(s);
    std::random_device fresh;
    for (int i = 0; i < 20; ++i) seeds.push_back(fresh());
    return seeds;
}

TEST(WireRender, RandomVisitsKeepTheTerminalOnTheModel) {
    const std::vector<unsigned> seeds = visitSeeds();
    struct Client {
        int rows;
        WireEncoding encoding;
        const char* name;
        std::optional<int> told = std::nullopt;  // the rows the console is told
    };
    const std::vector<Client> clients = {{ScreenRows, WireEncoding::Cp437, "25 rows"},
                                         {ScreenRows - 1, WireEncoding::Cp437, "24 rows"},
                                         {ScreenRows, WireEncoding::Utf8, "25 rows of UTF-8"},
                                         {ScreenRows - 1, WireEncoding::Utf8, "24 rows of UTF-8"},
                                         {ScreenRows, WireEncoding::Cp437, "25 rows, told so", 25},
                                         {ScreenRows - 1, WireEncoding::Cp437, "24 rows, told so", 24}};
    for (unsigned seed : seeds) {
        for (const Client& t : clients) {
            SCOPED_TRACE("replay with TAVORIL_WIRE_SEED=" + std::to_string(seed) + " (at " + t.name + ")");
            WireRun w(t.rows, t.encoding, t.told);
            RandomVisit visit(w, seed);
            ASSERT_NO_THROW(visit.play(150));
            EXPECT_GT(w.checks, 20);
            if (HasFailure()) {
                std::cout << "A random visit failed: TAVORIL_WIRE_SEED=" << seed << " at " << t.name << "\n";
                return;
            }
        }
    }
}

TEST(WireBytes, NothingWrittenSendsNothing) {
    WatchedTerminal terminal;
    { Console con(terminal, "12-22-2026", {}); }
    EXPECT_EQ(terminal.all(), "");
}

// With autowrap off the cursor stays in column 80 after the last letter, so the wrap is sent as CR
// LF. The colour reset and autowrap on are sent as the console is destroyed, so the bytes are read
// after the inner block.
TEST(WireBytes, AutowrapOffWhileRunningAndBackAtTheEnd) {
    WatchedTerminal terminal;
    {
        Console con(terminal, "12-22-2026", {});
        con.clearScreen();
        con.print(std::string(80, 'a') + "b");
    }
    EXPECT_EQ(terminal.all(), "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[H" + std::string(80, 'a') + "\r\nb\x1b[0m\x1b[?7h");
}

TEST(WireBytes, EchoAndBackspaceAreAsShortAsTheyCanBe) {
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.clearScreen();
    for (const char* chunk : {"a", "b", "\b", "\x7f", "c"}) terminal.type(chunk);
    EXPECT_THROW(con.lineInput(""), CallerGone);
    // The cleared screen is the first flush, then one follows for each of the five chunks. Both 8
    // and 127 erase: step back, write a blank, step back again.
    ASSERT_EQ(terminal.flushes.size(), 6u);
    EXPECT_EQ(terminal.flushes[1], "a");
    EXPECT_EQ(terminal.flushes[2], "b");
    EXPECT_EQ(terminal.flushes[3], "\b \b");
    EXPECT_EQ(terminal.flushes[4], "\b \b");
    EXPECT_EQ(terminal.flushes[5], "c");
}

TEST(WireBytes, BackspaceOverTheWrapMovesUpAbsolutely) {
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.clearScreen();
    terminal.type(std::string(80, 'a'));
    terminal.type("\b");
    terminal.type("z");
    EXPECT_THROW(con.lineInput(""), CallerGone);
    ASSERT_EQ(terminal.flushes.size(), 4u);
    EXPECT_EQ(terminal.flushes[1], std::string(80, 'a') + "\r\n");
    // Rows and columns count from 1 here, so this is the model's row 0, column 79. No step back
    // follows the blank: in the last column, with autowrap off, the cursor stays where it is and
    // the z lands on the same cell.
    EXPECT_EQ(terminal.flushes[2], "\x1b[1;80H ");
    EXPECT_EQ(terminal.flushes[3], "z\r\n");
}

TEST(WireBytes, AfterTheScreenScrolledTheCursorMovesRelatively) {
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.clearScreen();
    for (int i = 0; i < 30; ++i) con.newLine();
    terminal.type(std::string(80, 'a'));
    terminal.type("\b");
    terminal.type("z");
    EXPECT_THROW(con.lineInput(""), CallerGone);
    ASSERT_EQ(terminal.flushes.size(), 4u);
    // A 24-row terminal that has scrolled numbers its rows one lower than the model, so an
    // absolute row could be wrong. From column 0 of the new row, one up and 79 right reach the
    // last column at either height.
    EXPECT_EQ(terminal.flushes[2], "\x1b[A\x1b[79C ");
    EXPECT_EQ(terminal.flushes[3], "z\r\n");
}

TEST(WireBytes, ColourOnlyBeforeVisibleBytes) {
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.clearScreen();
    con.setColor(color::Green);
    con.print("a");
    con.setColor(color::Red);
    con.print("  ");
    con.setColor(color::Green);
    con.print("b");
    con.setColor(color::Yellow);
    con.flush();
    // Green is already chosen when the clear goes out, so it is part of the first sequence. Red
    // covers only blanks and yellow no text at all, so neither is sent.
    EXPECT_EQ(terminal.all(), "\x1b[?7l\x1b[0;32;40m\x1b[2J\x1b[Ha  b");
}

// A cleared screen with nothing on it yet: the clear sets the colour that
// was set when the program cleared, so the text that follows in it needs
// no sequence, whatever colour is set by the time it goes out.
TEST(WireBytes, AnEmptyClearedScreenTakesTheColourSetAtTheClear) {
    WatchedTerminal terminal;
    {
        Console con(terminal, "12-22-2026", {});
        con.setColor(color::Yellow);
        con.clearScreen();
        con.setColor(color::Green);
        con.flush();
        con.setColor(color::Yellow);
        con.print("a");
    }
    EXPECT_EQ(terminal.all(), "\x1b[?7l\x1b[0;1;33;40m\x1b[2J\x1b[Ha\x1b[0m\x1b[?7h");
}

// A notice blinks; the erase of the row under it and the clear of the next
// screen never go out with its colour, which a terminal that shows blink as
// a bright background would fill them with.
TEST(WireBytes, NoEraseWhileTheColourBlinks) {
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.clearScreen();
    con.setColor(color::Green);
    con.print(std::string(60, 'g'));
    con.showNotice(CallerNotice{"Short", false});
    con.flush();
    EXPECT_NE(terminal.flushes.back().find("\x1b[1;5;34mShort"), std::string::npos);
    con.clearScreen();
    con.setColor(color::Yellow);
    con.print("y");
    con.flush();
    EXPECT_EQ(terminal.flushes.back().rfind("\x1b[0;1;33;40m\x1b[2J\x1b[H", 0), 0u) << terminal.flushes.back();
    Blinking blinking;
    EXPECT_EQ(blinking.eraseWhileOn(terminal.all()), "");
}

// The question of the terminal's rows goes once, right before the first
// clear: a move to the bottom right and a cursor position report, then the
// clear puts the cursor home. Rows told before it make it needless; the
// answer, whenever it comes, is no key, and only the first one counts.
TEST(WireBytes, TheRowsQuestionGoesOnceBeforeTheFirstClear) {
    {
        WatchedTerminal terminal;
        Console con(terminal, "12-22-2026", {});
        con.askCallerRows();
        con.print("before any clear");
        con.flush();
        con.clearScreen();
        con.print("a");
        con.flush();
        con.clearScreen();
        con.print("b");
        con.flush();
        EXPECT_EQ(terminal.flushes[1], "\x1b[255;255H\x1b[6n\x1b[2J\x1b[Ha");
        const std::string all = terminal.all();
        EXPECT_EQ(all.find("\x1b[6n"), all.rfind("\x1b[6n"));
        terminal.type("x\x1b[24;80R");
        terminal.type("\x1b[1;2Ry");
        EXPECT_EQ(spelled(con.pollKey()), "x");
        EXPECT_EQ(spelled(con.pollKey()), "y");
        con.showNotice(CallerNotice{"On row 24", false});
        con.flush();
        EXPECT_NE(terminal.flushes.back().find("\x1b[24H"), std::string::npos) << "the notice is not on row 24";
    }
    WatchedTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    con.askCallerRows();
    con.setCallerRows(25);
    con.clearScreen();
    con.print("a");
    con.flush();
    EXPECT_EQ(terminal.all().find("\x1b[6n"), std::string::npos);
}

// A colour is its low three bits plus 8 for bright (1) and 16 for blink (5): 27 = 16 + 8 + 3 gives
// 1;5;36. Attributes can be added to what is there, as 7 to 15 sends only the 1. Dropping one
// takes a reset, after which everything is said again: 28 to 20 loses bright, keeps blink and
// sends 0;5;31;40.
TEST(ColorSequence, ShortestFromWhatTheTerminalHas) {
    struct Case {
        // Empty while the terminal's colour is unknown, which calls for the full sequence with its
        // reset.
        std::optional<std::uint8_t> from;
        std::uint8_t to;
        std::string sequence;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 7, "\x1b[0;37;40m"},     {std::nullopt, 27, "\x1b[0;1;5;36;40m"},
        {7, 7, ""},                             {7, 15, "\x1b[1m"},
        {2, 10, "\x1b[1m"},                     {10, 14, "\x1b[33m"},
        {1, 3, "\x1b[36m"},                     {4, 23, "\x1b[5;37m"},
        {2, 30, "\x1b[1;5;33m"},                {15, 7, "\x1b[0;37;40m"},
        {14, 4, "\x1b[0;31;40m"},               {23, 7, "\x1b[0;37;40m"},
        {31, 15, "\x1b[0;1;37;40m"},            {28, 20, "\x1b[0;5;31;40m"},
        {0, 8, "\x1b[1m"},                      {6, 0, "\x1b[30m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorSequence(c.from, c.to), c.sequence)
            << (c.from ? std::to_string(*c.from) : "unknown") << " -> " << int(c.to);
}

}  // namespace
}  // namespace tavoril
