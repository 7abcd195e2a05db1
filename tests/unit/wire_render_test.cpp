// The bytes the console sends, played into a real terminal emulator: after
// every flush the emulator must show what the screen model holds, cell by
// cell (character, colour, black background) and the cursor.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/wire_renderer.hpp"
#include "memory_terminal.hpp"
#include "vterm_screen.hpp"

namespace tavoril {
namespace {

using namespace std::string_literals;

// A caller whose every flush is passed to a callback.
class WatchedTerminal : public test::MemoryTerminal {
public:
    void flush() override {
        MemoryTerminal::flush();
        flushes.push_back(output());
        clearOutput();
        if (onFlush) onFlush(flushes.back());
    }
    std::string all() const {
        std::string bytes;
        for (const auto& f : flushes) bytes += f;
        return bytes;
    }
    std::vector<std::string> flushes;
    std::function<void(const std::string&)> onFlush;
};

// Control bytes only where the renderer means them: CR, LF, BS, and ESC
// opening one of the sequences it uses.
std::string strayControls(const std::string& bytes) {
    static const std::regex sequence("^\x1b\\[(\\??[0-9;]*)[mHJKABCDlh]");
    std::string stray;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::smatch m;
        if (b == 27) {
            const std::string rest = bytes.substr(i, 16);
            if (std::regex_search(rest, m, sequence)) {
                i += m.length(0) - 1;
                continue;
            }
        }
        if ((b < 32 && b != '\r' && b != '\n' && b != '\b') || b == 127 || b == 27)
            stray += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
    }
    return stray;
}

struct WireRun {
    WireRun() {
        terminal.onFlush = [this](const std::string& bytes) { check(bytes); };
    }
    ~WireRun() { terminal.onFlush = nullptr; }

    void check(const std::string& bytes) {
        ++checks;
        EXPECT_EQ(strayControls(bytes), "") << "after flush " << checks;
        vt.feed(bytes);
        const ScreenModel& model = con.screen();
        std::string wrong;
        for (int r = 0; r < ScreenRows; ++r) {
            for (int c = 0; c < ScreenColumns; ++c) {
                const Cell& cell = model.cell(r, c);
                const unsigned char expected = wireByte(cell.ch);
                const bool same = vt.byteAt(r, c) == expected &&
                                  (expected == ' ' || (vt.colorAt(r, c) == cell.color && vt.blackBackground(r, c)));
                if (!same && wrong.size() < 400)
                    wrong += "(" + std::to_string(r) + "," + std::to_string(c) + ") has '" +
                             std::string(1, static_cast<char>(vt.byteAt(r, c))) + "' colour " +
                             std::to_string(vt.colorAt(r, c)) + " wants colour " + std::to_string(cell.color) + "; ";
            }
        }
        EXPECT_EQ(wrong, "") << "after flush " << checks;
        EXPECT_EQ(vt.cursorRow(), model.row()) << "after flush " << checks;
        EXPECT_EQ(vt.cursorColumn(), model.column()) << "after flush " << checks;
    }

    // Types the chunks and runs body until it waits past them.
    template <class Body>
    void typed(std::vector<std::string> chunks, Body&& body) {
        for (auto& chunk : chunks) terminal.type(std::move(chunk));
        try {
            body();
        } catch (const CallerGone&) {
        }
    }

    test::VtermScreen vt;
    WatchedTerminal terminal;
    Console con{terminal, "12-22-2026", {}};
    int checks = 0;
};

TEST(WireRender, EveryColourOnBlack) {
    WireRun w;
    w.con.clearScreen();
    for (int n : {7, 15, 7, 14, 4, 12, 20, 28, 3, 11, 2, 10, 23, 7, 0, 1, 9, 25, 5, 13, 6, 31, 14, 30, 8, 16}) {
        w.con.setColor(n);
        w.con.print("X" + std::to_string(n) + " ");
    }
    w.con.flush();
    for (int n = 0; n < 32; ++n) {
        w.con.setColor(n);
        w.con.print(std::string(1, static_cast<char>('A' + n % 26)));
    }
    w.con.flush();
    EXPECT_EQ(w.checks, 2);
}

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
    EXPECT_EQ(w.con.screen().rowText(0), "Your alias? done");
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
    WireRun w;
    w.con.clearScreen();
    for (int i = 0; i < 24; ++i) {
        w.con.print("row " + std::to_string(i));
        w.con.newLine();
    }
    w.typed({std::string(85, 'k'), "\b\b\b\b\b\b", "\b", "\x1b", "fine"}, [&] { w.con.lineInput(">"); });
    EXPECT_EQ(w.con.screen().rowText(23), ">fine");
}

TEST(WireRender, ControlBytesNeverReachTheTerminal) {
    WireRun w;
    w.con.clearScreen();
    w.con.print("\t\tWelcome to the board");
    w.con.newLine();
    std::string controls;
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
    EXPECT_NE(w.terminal.all().find(upper.substr(0, 80) + "\r\n" + upper.substr(80)), std::string::npos);
}

TEST(WireRender, BeforeAnyClearOnlyTheWrittenCellsAreTouched) {
    WireRun w;
    w.con.print("Error 53 at pgm-ctr: start");
    w.con.newLine();
    w.con.flush();
    EXPECT_EQ(w.terminal.all().find("\x1b[2J"), std::string::npos);
}

TEST(WireBytes, NothingWrittenSendsNothing) {
    WatchedTerminal terminal;
    { Console con(terminal, "12-22-2026", {}); }
    EXPECT_EQ(terminal.all(), "");
}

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
    EXPECT_EQ(terminal.flushes[2], "\x1b[1;80H ");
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
    EXPECT_EQ(terminal.all(), "\x1b[?7l\x1b[0;32;40m\x1b[2J\x1b[Ha  b");
}

TEST(ColorSequence, ShortestFromWhatTheTerminalHas) {
    struct Case {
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
