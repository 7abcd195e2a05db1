// The console on a terminal that shows UTF-8: every cell goes out as the
// Unicode character of its code page 437 byte, control bytes as their PC
// glyphs. A real terminal emulator reading UTF-8 must show, after every
// flush, the character the PC shows for each cell of the model, held
// against the standard table (the C library's IBM437 for the upper half,
// the PC glyphs written out below for the control bytes).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/console.hpp"
#include "terminal/wire_renderer.hpp"
#include "editors/questionnaire_screens.hpp"
#include "memory_terminal.hpp"
#include "stray_controls.hpp"
#include "vterm_screen.hpp"

namespace tavoril {
namespace {

// What a PC shows for bytes 1..31.
constexpr char32_t ControlGlyphs[] = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
static_assert(sizeof ControlGlyphs / sizeof ControlGlyphs[0] == 32);

// The character a PC shows for byte b; 0 shows as a blank.
char32_t pcCharacter(unsigned char b) {
    if (b == 0) return U' ';
    if (b < 32) return ControlGlyphs[b - 1];
    if (b == 127) return U'⌂';
    return test::VtermScreen::upperHalf(b);
}

std::string hex(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

// A console that shows UTF-8; every flush is read by the emulator and held
// against the model.
class Utf8Line : public test::MemoryTerminal {
public:
    void flush() override {
        MemoryTerminal::flush();
        wire += output();
        EXPECT_EQ(test::strayControls(output()), "");
        vt.feed(output());
        clearOutput();
        if (con != nullptr) compare();
    }

    void compare() {
        const ScreenModel& model = con->screen();
        std::string wrong;
        for (int r = 0; r < ScreenRows; ++r) {
            for (int c = 0; c < ScreenColumns; ++c) {
                const Cell& cell = model.cell(r, c);
                const char32_t shown = vt.charAt(r, c) == 0 ? U' ' : vt.charAt(r, c);
                const bool blank = cell.ch == ' ' || cell.ch == 0;
                const bool same = shown == pcCharacter(cell.ch) &&
                                  (blank || (vt.colorAt(r, c) == cell.color && vt.blackBackground(r, c)));
                if (!same && wrong.size() < 400)
                    wrong.append(1, '(').append(std::to_string(r)).append(1, ',').append(std::to_string(c))
                        .append(") byte ").append(std::to_string(cell.ch)).append(" shows ").append(hex(shown))
                        .append("; ");
            }
        }
        EXPECT_EQ(wrong, "");
        EXPECT_EQ(vt.cursorRow(), model.row());
        EXPECT_EQ(vt.cursorColumn(), model.column());
    }

    test::VtermScreen vt{true};
    std::string wire;
    const Console* con = nullptr;
};

struct Utf8Run {
    Utf8Run() { line.con = &con; }
    ~Utf8Run() { line.con = nullptr; }

    Utf8Line line;
    Console con{line, "12-22-2026", {}, WireEncoding::Utf8};
};

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(WireUtf8, EveryByteShowsItsPcCharacter) {
    Utf8Run run;
    run.con.clearScreen();
    run.con.setColor(color::LightCyan);
    run.con.print(allBytes());
    run.con.flush();

    // Known pairs of the standard table, whatever the C library says.
    const std::vector<std::pair<int, char32_t>> known = {
        {0x82, 0x00E9}, {0xC4, 0x2500}, {0xB0, 0x2591}, {0x01, 0x263A}, {0x7F, 0x2302},
        {0x09, 0x25CB}, {0xFF, 0x00A0}, {0x81, 0x00FC}, {0xE1, 0x00DF}, {0xDB, 0x2588},
        {0x1B, 0x2190}, {0x0D, 0x266A}, {0x9E, 0x20A7}, {0xF9, 0x2219},
    };
    for (auto [b, ch] : known) EXPECT_EQ(hex(run.line.vt.charAt(b / 80, b % 80)), hex(ch)) << "byte " << b;
}

TEST(WireUtf8, TheWelcomeLinesTabsShowAsCircles) {
    Utf8Run run;
    showWelcomeScreen(run.con);
    run.con.flush();
    EXPECT_EQ(run.line.vt.charAt(2, 0), U' ');
    EXPECT_EQ(run.line.vt.charAt(2, 1), U'○');
    EXPECT_EQ(run.line.vt.charAt(2, 2), U'○');
    EXPECT_EQ(run.line.vt.colorAt(2, 1), color::White);
    EXPECT_EQ(run.line.vt.charAt(2, 13), U'T');
}

TEST(WireUtf8, ScreensScrollingAndTypingOverBoxLines) {
    Utf8Run run;
    run.con.clearScreen();
    for (int i = 0; i < 30; ++i) {
        run.con.setColor(i % 15 + 1);
        run.con.print("\xc9\xcd\xcd\xbb row " + std::to_string(i) + " \xb0\xb1\xb2\xdb \x82\x81\x84 \x01\x02\x7f");
        if (i % 9 == 0) run.con.print(std::string(85, '\xc4'));
        run.con.newLine();
        if (i % 4 == 0) run.con.flush();
    }
    run.con.setColor(color::Yellow);
    for (const std::string& chunk : std::vector<std::string>{"\xc3\xa9\xe2\x94\x80", "\xe2\x96", "\x91", "\b\b",
                                                             std::string(82, 'z'), "\b\b\b", "\x1b", "Caf\xc3\xa9\r"})
        run.line.type(chunk);
    EXPECT_EQ(run.con.lineInput(">"), "Caf\x82");
    run.con.clearScreen();
    run.con.print(std::string(3, '\xc4') + "   " + std::string(3, '\xc4'));
    run.con.flush();
}

// Moving right over a cell the terminal already shows: writing it again
// costs its bytes, which are two or three in UTF-8.
TEST(WireUtf8, MovingRightRewritesACellOnlyWhenItsBytesAreFewer) {
    struct Case {
        WireEncoding encoding;
        unsigned char shown;
        std::string move;
    };
    for (const Case& c : {Case{WireEncoding::Utf8, 0x82, "\xc3\xa9"}, Case{WireEncoding::Utf8, 0xC4, "\x1b[C"},
                          Case{WireEncoding::Cp437, 0xC4, "\xc4"}}) {
        test::MemoryTerminal terminal;
        ScreenModel screen;
        WireRenderer renderer(screen, terminal, c.encoding);
        screen.clear();
        screen.put(c.shown, 7);
        screen.moveTo(0, 0);
        renderer.flush();
        terminal.clearOutput();
        screen.moveTo(0, 1);
        screen.put('x', 7);
        renderer.flush();
        EXPECT_EQ(terminal.output(), c.move + "x") << "byte " << int(c.shown);
    }
}

TEST(WireUtf8, OffUnlessTheSysopTurnsItOn) {
    test::MemoryTerminal terminal;
    {
        Console con(terminal, "12-22-2026", {});
        con.clearScreen();
        con.print("\t\x82\xc4");
    }
    EXPECT_NE(terminal.output().find("\x1b[H \x82\xc4"), std::string::npos);
}

}  // namespace
}  // namespace tavoril
