#include "terminal/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_spelling.hpp"
#include "screen.hpp"
#include "text/numbers.hpp"

namespace tavoril {
namespace {

using namespace std::string_literals;
using test::ScreenRun;

TEST(ConsoleFitRule, ATextThatDoesNotFitStartsOnTheNextLine) {
    ScreenRun s;
    s.con.print(std::string(60, '.'));
    s.con.print(std::string(30, 'a'));
    EXPECT_EQ(s.row(0), std::string(60, '.'));
    EXPECT_EQ(s.row(1), std::string(30, 'a'));
}

TEST(ConsoleFitRule, ATextThatJustFitsStaysAndWraps) {
    ScreenRun s;
    s.con.print(std::string(60, '.'));
    s.con.print(std::string(20, 'a'));
    // 60 + 20 is exactly 80, so the text stays on row 0, and the cursor goes to row 1 at once,
    // without waiting for another character.
    EXPECT_EQ(s.row(0), std::string(60, '.') + std::string(20, 'a'));
    EXPECT_EQ(s.con.screen().row(), 1);
    EXPECT_EQ(s.con.screen().column(), 0);
    s.con.print(std::string(60, '.'));
    // 60 + 21 is 81, one cell too many, so the whole text moves to row 2.
    s.con.print(std::string(21, 'b'));
    EXPECT_EQ(s.row(2), std::string(21, 'b'));
}

TEST(ConsoleFitRule, ALongTextWrapsFromTheCursor) {
    ScreenRun s;
    s.con.print(std::string(60, '.'));
    // A text longer than a row would not fit on the next line either, so it starts at the cursor:
    // 20 characters fill row 0 and 80 fill row 1.
    s.con.print(std::string(100, 'a'));
    EXPECT_EQ(s.row(0), std::string(60, '.') + std::string(20, 'a'));
    EXPECT_EQ(s.row(1), std::string(80, 'a'));
    EXPECT_EQ(s.con.screen().row(), 2);
    EXPECT_EQ(s.con.screen().column(), 0);
}

TEST(ConsoleFitRule, EightyCharactersThenNewLineLeaveAnEmptyLine) {
    ScreenRun s;
    s.con.print(std::string(80, 'a'));
    // The 80th character already took the cursor to row 1, so this moves it on to row 2 and row 1
    // stays empty.
    s.con.newLine();
    s.con.print("b");
    EXPECT_EQ(s.row(0), std::string(80, 'a'));
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), "b");
}

TEST(ConsoleFitRule, NumbersFollowItWithTheirBlanks) {
    ScreenRun s;
    s.con.print(formatNumber(3));
    s.con.print(formatNumber(-2));
    EXPECT_EQ(s.row(0), " 3 -2");
    EXPECT_EQ(s.con.screen().column(), 6);
    s.con.print(std::string(70, '.'));
    s.con.print(formatNumber(1971));
    EXPECT_EQ(s.row(1), " 1971");
}

TEST(ConsoleScreen, ColoursStayUntilChangedAndClearKeepsThem) {
    ScreenRun s;
    s.con.setColor(color::Yellow);
    s.con.print("a");
    s.con.clearScreen();
    s.con.print("b");
    s.con.setColor(color::LightCyan + color::Blink);
    s.con.print("c");
    EXPECT_EQ(s.row(0), "bc");
    EXPECT_TRUE(s.rowShows(0, {{color::Yellow, "b"}, {27, "c"}}));
    EXPECT_EQ(s.con.color(), 27);
}

TEST(ConsoleScreen, PassingTheLastRowScrollsUpOneRow) {
    ScreenRun s;
    for (int i = 1; i <= 26; ++i) {
        s.con.print(std::string(1, 'L').append(std::to_string(i)));
        s.con.newLine();
    }
    EXPECT_EQ(s.row(0), "L3");
    EXPECT_EQ(s.row(23), "L26");
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.con.screen().row(), 24);
    s.con.print(std::string(85, 'w'));
    EXPECT_EQ(s.row(22), "L26");
    EXPECT_EQ(s.row(23), std::string(80, 'w'));
    EXPECT_EQ(s.row(24), "wwwww");
}

TEST(ConsoleScreen, ControlBytesTakeACellEachAndStayInTheModel) {
    ScreenRun s;
    // The s suffix keeps the NUL in the string; a plain literal would end there. Tabs do not jump
    // and the escape sequence does not clear: all 17 bytes take one cell each.
    s.con.print("\t\tWelcome\x1b[2J\x07\x7f" "\0!"s);
    const std::string expected = "\t\tWelcome\x1b[2J\x07\x7f" "\0!"s;
    EXPECT_EQ(s.row(0), expected);
    EXPECT_EQ(s.con.screen().cell(0, 2).ch, 'W');
    EXPECT_EQ(s.con.screen().column(), static_cast<int>(expected.size()));
}

struct LineCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string result;
    std::string shown;  // row 0 afterwards, behind the prompt ">"
};

class LineInputTable : public testing::TestWithParam<LineCase> {};

// `run` must return true, which proves that Enter ended the input rather than the end of the
// script. Enter also moves the cursor to the start of row 1.
TEST_P(LineInputTable, EditsAndReturnsTheLine) {
    const LineCase& c = GetParam();
    ScreenRun s;
    for (const auto& chunk : c.chunks) s.type(chunk);
    std::string got;
    ASSERT_TRUE(s.run([&] { got = s.con.lineInput(">"); }));
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(s.row(0), ">" + c.shown);
    EXPECT_EQ(s.con.screen().row(), 1);
    EXPECT_EQ(s.con.screen().column(), 0);
}

// "\x7f" and "e" are separate literals because e is a hex digit and would join the escape. That
// case goes abc, ab, abd, ab, abe: both BS and DEL take one character away.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineInputTable,
    testing::Values(
        LineCase{"EnterAloneIsEmpty", {"\r"}, "", ""},
        LineCase{"TypedExactly", {"  Ray Rover \r"}, "  Ray Rover ", "  Ray Rover"},
        LineCase{"BackspaceBothForms", {"abc\bd\x7f" "e\r"}, "abe", "abe"},
        LineCase{"LeftArrowDeletesToo", {"abc\x1b[D\x1bOD" "d\r"}, "ad", "ad"},
        LineCase{"BackspaceOnNothingDoesNothing", {"\b\ba\r"}, "a", "a"},
        LineCase{"EscapeErasesTheLine", {"abc", "\x1b", "xy\r"}, "xy", "xy"},
        LineCase{"EscapeThenALetterInOneChunk", {"abc\x1bx\r"}, "x", "x"},
        LineCase{"OtherControlAndExtendedKeysIgnored", {"a\t\x01\x1b[A\x1b[11~" "b\r"}, "ab", "ab"},
        LineCase{"UpperHalfBytesAreCharacters", {"\x84\xe1\r"}, "\x84\xe1", "\x84\xe1"},
        LineCase{"CrLfIsOneEnter", {"ab\r\n"}, "ab", "ab"}),
    [](const testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

TEST(LineInput, TakesAtMost255CharactersButStillEdits) {
    ScreenRun s;
    // Of the 300 characters 255 are kept; the backspace leaves 254 and z makes 255 again. That is
    // three full rows and 15 cells on row 3.
    s.type(std::string(300, 'a') + "\bz\r");
    std::string got;
    ASSERT_TRUE(s.run([&] { got = s.con.lineInput(""); }));
    EXPECT_EQ(got, std::string(254, 'a') + "z");
    EXPECT_EQ(s.row(0), std::string(80, 'a'));
    EXPECT_EQ(s.row(3), std::string(14, 'a') + "z");
    EXPECT_EQ(s.con.screen().row(), 4);
}

TEST(LineInput, BackspaceAndEscapeCrossAWrappedLine) {
    ScreenRun s;
    // The prompt and 78 letters fill columns 0 to 78, b takes column 79, and c and d wrap to row
    // 1. Three backspaces must therefore step back over the row end. No Enter follows, so the run
    // ends at the dead line.
    s.type(std::string(78, 'a') + "bcd");
    s.type("\b\b\b");
    std::string got;
    s.run([&] { s.con.lineInput(">"); });
    EXPECT_EQ(s.row(0), ">" + std::string(78, 'a'));
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.con.screen().row(), 0);
    EXPECT_EQ(s.con.screen().column(), 79);

    ScreenRun e;
    e.type(std::string(90, 'a'));
    // Prompt and text cover 91 cells, so Escape has to erase on both rows and return to just
    // behind the prompt.
    e.type("\x1b");
    e.type("ok\r");
    ASSERT_TRUE(e.run([&] { got = e.con.lineInput(">"); }));
    EXPECT_EQ(got, "ok");
    EXPECT_EQ(e.row(0), ">ok");
    EXPECT_EQ(e.row(1), "");
}

TEST(LineInput, EchoesInTheCurrentColourAndThePromptIgnoresTheFitRule) {
    ScreenRun s;
    s.con.print(std::string(70, '.'));
    s.con.setColor(color::Yellow);
    s.type("abc\r");
    // The 13-character prompt starts at column 70 and is split after 10, where print would have
    // moved it whole to the next row.
    ASSERT_TRUE(s.run([&] { s.con.lineInput(" Your answer?"); }));
    EXPECT_EQ(s.row(0), std::string(70, '.') + " Your answ");
    EXPECT_EQ(s.row(1), "er?abc");
    EXPECT_TRUE(s.rowShows(1, {{color::Yellow, "er?abc"}}));
}

TEST(SecretInput, EchoesOneAsteriskPerCharacter) {
    ScreenRun s;
    // DEL takes the w and its asterisk back, so three asterisks remain, not four.
    s.type("pw\x7fss\r");
    std::string got;
    ASSERT_TRUE(s.run([&] { got = s.con.secretInput(" "); }));
    EXPECT_EQ(got, "pss");
    EXPECT_EQ(s.row(0), " ***");
    EXPECT_EQ(s.terminal.output().find("pss"), std::string::npos);
}

TEST(ReadNumberInput, ReadsTheLeadingNumber) {
    for (auto [typed, value] : {std::pair{"12a\r", 12.0f}, {"a\r", 0.0f}, {"\r", 0.0f}, {" -5 \r", -5.0f}}) {
        ScreenRun s;
        s.type(typed);
        // Starts at -1 so that an expected 0 cannot pass by a value left untouched.
        float got = -1;
        ASSERT_TRUE(s.run([&] { got = s.con.readNumberInput(" "); }));
        EXPECT_EQ(got, value) << typed;
    }
}

TEST(PollKey, GivesExtendedKeysAsTwoCharactersAndNeverEchoes) {
    ScreenRun s;
    s.type("\x1b[Ax");
    std::vector<std::string> keys;
    s.run([&] {
        for (;;) keys.push_back(spelled(s.con.pollKey()));
    });
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], "\0H"s);
    EXPECT_NE(keys[0], "H");
    EXPECT_EQ(keys[1], "x");
    EXPECT_EQ(s.row(0), "");
}

TEST(PollKey, AWakeWithoutAKeyGivesEmptyAndALoneEscapeComesAfterItsWait) {
    ScreenRun s;
    s.type("");
    s.type("\x1b");
    std::vector<std::string> keys;
    s.run([&] {
        for (;;) keys.push_back(spelled(s.con.pollKey()));
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"", "", "\x1b"}));
}

TEST(CallerGone, EveryWaitAfterTheLineDiedThrowsAndOutputIsDropped) {
    ScreenRun s;
    s.con.print("before");
    EXPECT_THROW(s.con.pollKey(), CallerGone);
    const std::string sent = s.terminal.output();
    EXPECT_NE(sent.find("before"), std::string::npos);
    // This chunk must stay unread: once the line has died, a wait throws even with input there.
    s.type("keys typed too late\r");
    s.con.print("after");
    s.con.flush();
    EXPECT_THROW(s.con.pollKey(), CallerGone);
    EXPECT_THROW(s.con.lineInput(" "), CallerGone);
    EXPECT_EQ(s.terminal.output(), sent);
    EXPECT_TRUE(s.terminal.inputLeft());
}

// Two arguments and one argument with a blank inside give the same tail. Only blanks at the very
// front go, so "Rover " keeps its last one.
TEST(CommandTail, ArgumentsJoinedLeadingBlanksRemovedTrailingKept) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"ROVER"}, "ROVER"},
        {{"RED", "ROVER"}, "RED ROVER"},
        {{"RED ROVER"}, "RED ROVER"},
        {{"  red", "Rover "}, "red Rover "},
        {{"   "}, ""},
        {{"/0.4", "UPGRADE"}, "/0.4 UPGRADE"},
    };
    for (const auto& [arguments, tail] : cases) {
        ScreenRun s(arguments);
        EXPECT_EQ(s.con.readCommandTail(), tail);
    }
}

TEST(ConsoleDate, IsTheOneGiven) {
    ScreenRun s({}, "02-29-2028");
    EXPECT_EQ(s.con.date(), "02-29-2028");
}

}  // namespace
}  // namespace tavoril
