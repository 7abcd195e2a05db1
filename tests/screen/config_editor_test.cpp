// The configuration editor at the local console: the summary screen, the
// seven text-setting screens, the password screen, the delete toggle and the
// rewriting of TAVORIL.CFG, in both of its modes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/config_editor.hpp"
#include "admin/installer.hpp"
#include "admin_fixtures.hpp"
#include "data/door_config.hpp"
#include "editor_rows.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string DefaultPassword = TAVORIL_DEFAULT_PASSWORD;

// The change question with the answer typed after it.
std::vector<Piece> changeQuestion(const std::string& answer = "") {
    // The blank before the answer belongs to the answer's piece, in colour 14. With no answer that
    // piece is empty, which matches a question still waiting.
    return {{15, "Do you wish to change this information ("}, {10, "Y"}, {15, "/"}, {10, "N"}, {15, ")?"},
            {14, answer.empty() ? "" : " " + answer}};
}

// One element per line of the file. Menu digit d edits element d - 1, so the password is element 6
// and the delete setting element 7. The ninth line has no place on the summary, and a save
// replaces it with an empty one. The first six values differ from the install defaults, so a
// screen that shows them must have read the file.
const std::vector<std::string> StoredConfig = {
    "C:\\BBS\\NODE1\\DOOR.SYS", "Unknown", "Private", "Some School", "Retired",
    "Jane Sysop", "Hunter22", "NO", "1.0"};

// Holds one run of the editor. Tests open a new one for each run, so that rows and output from an
// earlier run cannot satisfy a check.
struct Session {
    ScreenRun screen;
    // True once the editor has returned by itself; false while it still waits for a key after the
    // typed ones are used up.
    bool ended = false;
};

// Runs the editor on a fresh console through the typed keys.
void runEditor(Session& session, bool installMode, const std::vector<std::string>& keys) {
    for (const auto& k : keys) session.screen.type(k);
    session.ended = session.screen.run([&] { installMode ? runInstall(session.screen.con) : runConfigure(session.screen.con); });
}

// An empty last line that has its CR LF comes back as an empty string, so a saved file gives nine
// elements, the ninth of them "".
std::vector<std::string> configLines() { return splitCrlf(readFile(ConfigFileName)); }

TEST(ConfigSummary, ShowsTheEightSettingsWithThePasswordAsAsterisks) {
    TempDir dir;
    Session s;
    runEditor(s, true, {});
    ASSERT_FALSE(s.ended);
    expectRows(s.screen, 0, {"Tavoril 1.0a"});
    expectRows(s.screen, 2,
               {ShortRule,
                " CONFIGURE TAVORIL",
                repeat('-', 77),
                "[1] Drop File Path: C:\\BBS\\TAVORIL\\DOOR.SYS",
                "[2] Default Birthday: < UNDISCLOSED >",
                "[3] Default Gender: < UNDISCLOSED >",
                "[4] Default Education: High School Graduate",
                "[5] Default Occupation:",
                "[6] SYSOP Real Name: SYSOP",
                "[7] SYSOP Password: " + repeat('*', DefaultPassword.size()),
                "[8] Users Allowed to Delete: NO",
                repeat('-', 76),
                "Which option (X or <ESC> to end)?",
                ""});
    EXPECT_TRUE(s.screen.rowShows(3, {{14, " CONFIGURE TAVORIL "}}));
    EXPECT_TRUE(s.screen.rowShows(4, {{4, repeat('-', 77)}}));
    EXPECT_TRUE(s.screen.rowShows(
        5, {{14, "["}, {10, "1"}, {14, "] "}, {2, "Drop File Path: "}, {11, "C:\\BBS\\TAVORIL\\DOOR.SYS"}}));
    EXPECT_TRUE(s.screen.rowShows(
        11, {{14, "["}, {10, "7"}, {14, "] "}, {2, "SYSOP Password: "}, {11, repeat('*', DefaultPassword.size())}}));
    EXPECT_TRUE(s.screen.rowShows(13, {{4, repeat('-', 76)}}));
    EXPECT_TRUE(s.screen.rowShows(
        14, {{15, "Which option ("}, {10, "X"}, {15, " or "}, {10, "<ESC>"}, {15, " to end)? "}}));
    EXPECT_FALSE(fileExists(ConfigFileName)) << "nothing is written before X";
}

// Eight lines are enough: the ninth is written on a save but not needed on reading. One line fewer
// fails, as the missing-or-short-file test shows.
TEST(ConfigSummary, ReadsEightLinesOfTheStoredFile) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf({StoredConfig.begin(), StoredConfig.begin() + 8}));
    Session s;
    runEditor(s, false, {});
    expectRows(s.screen, 5,
               {"[1] Drop File Path: C:\\BBS\\NODE1\\DOOR.SYS", "[2] Default Birthday: Unknown",
                "[3] Default Gender: Private", "[4] Default Education: Some School",
                "[5] Default Occupation: Retired", "[6] SYSOP Real Name: Jane Sysop",
                "[7] SYSOP Password: ********", "[8] Users Allowed to Delete: NO"});
}

// The two outputs are compared whole, so a redraw or a beep for a refused key would fail here even
// if the rows looked the same. The arrow key's sequence begins with the escape character and must
// be taken as one key, or it would end the menu as <ESC> does.
TEST(ConfigSummary, KeysOtherThanTheChoicesDoNothing) {
    TempDir dir;
    Session plain;
    runEditor(plain, true, {});
    Session pressed;
    runEditor(pressed, true, {"0", "9", "a", " ", "\r", std::string("\x1b[A"), "q"});
    EXPECT_FALSE(pressed.ended);
    EXPECT_EQ(pressed.screen.terminal.output(), plain.screen.terminal.output());
}

TEST(ConfigSummary, MissingOrShortFileEndsWithNothingWritten) {
    TempDir dir;
    {
        Session s;
        EXPECT_EQ(failureOf(s.screen, [&] { runConfigure(s.screen.con); }), 53);
        EXPECT_FALSE(fileExists(ConfigFileName));
    }
    const std::string seven = joinCrlf({StoredConfig.begin(), StoredConfig.begin() + 7});
    writeFile(ConfigFileName, seven);
    Session s;
    EXPECT_EQ(failureOf(s.screen, [&] { runConfigure(s.screen.con); }), 62);
    EXPECT_EQ(readFile(ConfigFileName), seven);
}

// The default birthday screen, step by step.
TEST(TextSettingScreen, DefaultBirthdayInFull) {
    TempDir dir;
    const std::string tooLong = repeat('b', 41);
    const std::string exact = "Sometime in the " + repeat('x', 24);  // 40 characters
    {
        Session s;
        runEditor(s, true, {"2"});
        expectRows(s.screen, 2,
                   headingThen("   EDIT DEFAULT BIRTHDAY STRING",
                               {"The default birthday string is the data that will be displayed if the",
                                "user has not yet filled in this information. Your current default birthday",
                                "string is: < UNDISCLOSED >", "", ChangeQuestion, ""}));
        EXPECT_TRUE(s.screen.rowShows(3, {{2, "   EDIT DEFAULT BIRTHDAY STRING"}}));
        EXPECT_TRUE(s.screen.rowShows(4, {{4, ShortRule}}));
        EXPECT_TRUE(s.screen.rowShows(
            6, {{2, "The default birthday string is the data that will be displayed if the"}}));
        EXPECT_TRUE(s.screen.rowShows(8, {{2, "string is: "}, {11, "< UNDISCLOSED >"}}));
        EXPECT_TRUE(s.screen.rowShows(10, changeQuestion()));
    }
    {
        Session s;
        runEditor(s, true, {"2", "y\r", tooLong + "\r", exact + "\r"});
        expectRows(s.screen, 10,
                   {ChangeQuestion + " y", "",
                    "Enter the new default string: " + tooLong, "",
                    "This information may only be 40 characters long.", "", "",
                    "Enter the new default string: " + exact, "", "The new default string is:",
                    exact, "", "Is this correct?", ""});
        EXPECT_TRUE(s.screen.rowShows(10, changeQuestion("y")));
        EXPECT_TRUE(s.screen.rowShows(12, {{15, "Enter the new default string:"}, {14, " " + tooLong}}));
        EXPECT_TRUE(s.screen.rowShows(14, {{2, "This information may only be 40 characters long."}}));
        EXPECT_TRUE(s.screen.rowShows(19, {{2, "The new default string is:"}}));
        EXPECT_TRUE(s.screen.rowShows(20, {{11, exact}}));
        EXPECT_TRUE(s.screen.rowShows(22, {{15, "Is this correct?"}}));
    }
    Session s;
    runEditor(s, true, {"2", "y\r", exact + "\r", "y\r"});
    EXPECT_EQ(s.screen.row(6), "[2] Default Birthday: " + exact);
}

TEST(TextSettingScreen, NoKeepsTheValueAndUnclearAnswersRedrawTheSameScreen) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(StoredConfig));
    {
        // An unclear answer to the change question on the real-name screen.
        Session s;
        runEditor(s, false, {"6", "maybe\r"});
        expectRows(s.screen, 2,
                   headingThen("      EDIT SYSOP'S REAL NAME",
                               {"The current SYSOP name is: Jane Sysop", "", ChangeQuestion, ""}));
    }
    {
        // Enter alone keeps the value and still asks; an empty answer asks again.
        Session s;
        runEditor(s, false, {"4", "y\r", "\r", "\r"});
        expectRows(s.screen, 11,
                   {"", "Enter the new default string:", "", "The new default string is:",
                    "Some School", "", "Is this correct?", "", "The new default string is:",
                    "Some School", "", "Is this correct?"});
    }
    {
        // N at the confirmation drops the typed value and starts the screen again.
        Session s;
        runEditor(s, false, {"4", "y\r", "Dropped\r", "n\r"});
        EXPECT_EQ(s.screen.row(3), "  EDIT DEFAULT EDUCATION STRING");
        EXPECT_EQ(s.screen.row(8), "string is: Some School");
    }
    Session s;
    runEditor(s, false, {"4", "y\r", "Dropped\r", "n\r", "n\r", "x", "\r"});
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(configLines().at(3), "Some School");
}

// What sets one text-setting screen apart from the others; the steps through them are the same.
struct MemberCase {
    std::string digit;
    std::string title;
    std::string firstDescriptionLine;  // row 6
    // The longest text accepted; one character more is refused with a message that names this
    // number.
    std::size_t limit;
    std::string confirmation;
    // Counted from 0, as an index into the lines of the saved file.
    std::size_t configLine;
};

// Runs once per setting in the list below. The birthday, digit 2, is left out because it has its
// own step-by-step test.
class TextSettingMember : public ::testing::TestWithParam<MemberCase> {};

// Each member: its own title and description, its limit with one more
// refused, its confirmation line, and the value stored after X.
TEST_P(TextSettingMember, TitleLimitAndConfirmation) {
    const MemberCase& c = GetParam();
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(StoredConfig));
    const std::string exact = repeat('v', c.limit);
    const std::string limitMessage =
        "This information may only be " + std::to_string(c.limit) + " characters long.";
    {
        Session s;
        runEditor(s, false, {c.digit});
        EXPECT_EQ(s.screen.row(3), c.title);
        EXPECT_EQ(s.screen.row(6), c.firstDescriptionLine);
    }
    {
        Session s;
        // One character too many is typed first, then the exact limit, so a single run shows both
        // sides of the boundary.
        runEditor(s, false, {c.digit, "y\r", exact + "v\r", exact + "\r"});
        // A copy, because empty rows are removed from its end below. The rows are searched instead
        // of numbered, since the drop file path has a longer prompt than the other settings.
        auto rows = s.screen.rows();
        EXPECT_THAT(rows, Contains(limitMessage));
        EXPECT_THAT(rows, Contains(c.confirmation));
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        ASSERT_FALSE(rows.empty());
        // With the empty rows gone, the last text must be the confirmation question: the value of
        // exactly the limit was accepted and now waits for a yes.
        EXPECT_EQ(rows.back(), "Is this correct?");
    }
    Session s;
    runEditor(s, false, {c.digit, "y\r", exact + "\r", "y\r", "x", "\r"});
    ASSERT_TRUE(s.ended);
    // The whole file is compared, so a value stored on the wrong line fails as surely as one not
    // stored.
    std::vector<std::string> expected = StoredConfig;
    expected[c.configLine] = exact;
    // The "1.0" of the stored file is not carried over by a save.
    expected[8] = "";
    EXPECT_EQ(configLines(), expected);
}

// The real-name row contains "Jane Sysop" because that screen shows the stored value in its first
// description line, while the others begin with fixed text. Only the drop file path may reach 100
// characters.
INSTANTIATE_TEST_SUITE_P(
    Members, TextSettingMember,
    ::testing::Values(
        MemberCase{"1", "       EDIT DROP FILE PATH", "Your current drop file path is listed as:",
                   100, "The new drop file path is:", 0},
        MemberCase{"3", "    EDIT DEFAULT GENDER STRING",
                   "The default gender string is the data that will be displayed if the", 40,
                   "The new default string is:", 2},
        MemberCase{"4", "  EDIT DEFAULT EDUCATION STRING",
                   "The default education string is the data that will be displayed if the", 40,
                   "The new default string is:", 3},
        MemberCase{"5", " EDIT DEFAULT OCCUPATION STRING",
                   "The default occupation string is the data that will be displayed if the", 40,
                   "The new default string is:", 4},
        MemberCase{"6", "      EDIT SYSOP'S REAL NAME", "The current SYSOP name is: Jane Sysop", 40,
                   "The new SYSOP name is:", 5},
        MemberCase{"7", "       EDIT SYSOP PASSWORD",
                   "This is the password you will use when you wish to edit the database", 40,
                   "The new SYSOP password is:", 6}));

TEST(TextSettingScreen, DescriptionsEndWithTheValueOnTheirOwnRows) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(StoredConfig));
    {
        Session s;
        runEditor(s, false, {"1"});
        expectRows(s.screen, 6,
                   {"Your current drop file path is listed as:", "C:\\BBS\\NODE1\\DOOR.SYS", "",
                    ChangeQuestion});
        EXPECT_TRUE(s.screen.rowShows(7, {{11, "C:\\BBS\\NODE1\\DOOR.SYS"}}));
    }
    {
        Session s;
        runEditor(s, false, {"5"});
        EXPECT_EQ(s.screen.row(7),
                  "user has not yet filled in this information. Your current default occupation");
        EXPECT_EQ(s.screen.row(8), "string is: Retired");
    }
    {
        Session s;
        runEditor(s, false, {"1", "y\r"});
        expectRows(s.screen, 10,
                   {"", "Enter the new drop file path. (Example: C:\\BBS\\TAVORIL\\DOOR.SYS).",
                    "You MUST include the file name (always DOOR.SYS):"});
        EXPECT_TRUE(s.screen.rowShows(
            11, {{15, "Enter the new drop file path. (Example: "}, {3, "C:\\BBS\\TAVORIL\\DOOR.SYS"}, {15, ")."}}));
    }
    Session s;
    runEditor(s, false, {"6", "y\r"});
    EXPECT_EQ(s.screen.row(10), "Enter the SYSOP's real name:");
    EXPECT_TRUE(s.screen.rowShows(10, {{15, "Enter the SYSOP's "}, {7, "real"}, colouredBlanks(15), {15, "name:"}}));
}

// The password is never on the wire: asterisks on the summary, on its own
// screen, while it is typed and in the confirmation.
TEST(PasswordScreen, ShowsOnlyAsterisks) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(StoredConfig));
    {
        Session s;
        runEditor(s, false, {"7"});
        expectRows(s.screen, 2,
                   headingThen("       EDIT SYSOP PASSWORD",
                               {"This is the password you will use when you wish to edit the database",
                                "from the command line. (Example: TAVORIL " + DefaultPassword + ")", "",
                                "The current SYSOP password is: ********", "", ChangeQuestion}));
        EXPECT_TRUE(s.screen.rowShows(
            7, {{2, "from the command line. (Example: "}, {7, "TAVORIL " + DefaultPassword}, {2, ")"}}));
        EXPECT_TRUE(s.screen.rowShows(9, {{2, "The current SYSOP password is: "}, {11, "********"}}));
    }
    {
        Session s;
        runEditor(s, false, {"7", "y\r", "Swordfish\r"});
        expectRows(s.screen, 11,
                   {ChangeQuestion + " y", "",
                    "Enter the SYSOP password:", " *********", "", "The new SYSOP password is:",
                    "*********", "", "Is this correct?"});
    }
    Session s;
    runEditor(s, false, {"7", "y\r", "Swordfish\r", "y\r", "x", "\r"});
    ASSERT_TRUE(s.ended);
    EXPECT_EQ(configLines().at(6), "Swordfish");
    const std::string& wire = s.screen.terminal.output();
    EXPECT_THAT(wire, Not(HasSubstr("Swordfish")));
    EXPECT_THAT(wire, Not(HasSubstr("Hunter22")));
}

// Four characters instead of eight, so the asterisks in the confirmation must come from this
// stored value.
TEST(PasswordScreen, EnterAloneKeepsThePasswordAndShowsItsAsterisks) {
    TempDir dir;
    std::vector<std::string> stored = StoredConfig;
    stored[6] = "ABCD";
    writeFile(ConfigFileName, joinCrlf(stored));
    {
        Session s;
        runEditor(s, false, {"7", "y\r", "\r"});
        // The entry row stays empty because nothing was typed; the kept password first shows its
        // asterisks in the confirmation.
        expectRows(s.screen, 13, {"Enter the SYSOP password:", "", "", "The new SYSOP password is:",
                                  "****"});
    }
    Session s;
    runEditor(s, false, {"7", "y\r", "\r", "y\r", "x", "\r"});
    EXPECT_EQ(configLines().at(6), "ABCD");
    EXPECT_THAT(s.screen.terminal.output(), Not(HasSubstr("ABCD")));
}

// A value of the delete setting, the sentence it brings up and what the file holds after Y.
struct ToggleCase {
    std::string stored;
    std::string line;  // row 6 of the toggle screen
    std::string afterYes;
};

class DeleteToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(DeleteToggle, TurnsYesAndNoAndLeavesOtherValues) {
    const ToggleCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> stored = StoredConfig;
    stored[7] = c.stored;
    writeFile(ConfigFileName, joinCrlf(stored));
    {
        Session s;
        runEditor(s, false, {"8"});
        expectRows(s.screen, 2,
                   headingThen("   USER DELETE FUNCTION TOGGLE", {c.line, "", ChangeQuestion}));
        const std::vector<Piece> line =
            c.stored == "NO" ? std::vector<Piece>{{2, "Users are currently "},
                                                  {15, "NOT "},
                                                  {2, "allowed to delete their own profiles."}}
                             : std::vector<Piece>{{2, c.line}};
        EXPECT_TRUE(s.screen.rowShows(6, line));
    }
    {
        Session s;
        runEditor(s, false, {"8", "n\r"});
        EXPECT_EQ(s.screen.row(12), "[8] Users Allowed to Delete: " + c.stored);
    }
    Session s;
    runEditor(s, false, {"8", "?\r", "y\r", "x", "\r"});
    ASSERT_TRUE(s.ended);
    EXPECT_EQ(configLines().at(7), c.afterYes);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DeleteToggle,
    ::testing::Values(
        ToggleCase{"YES", "Users are currently allowed to delete their own profiles.", "NO"},
        ToggleCase{"NO", "Users are currently NOT allowed to delete their own profiles.", "YES"},
        ToggleCase{"yes", "Users are currently allowed to delete their own profiles.", "yes"}));

// Escape saves just as X does, even when nothing was changed. The file is written anew from the
// eight settings and an empty ninth line, so the tenth line is lost.
TEST(ConfigWriting, EscapeAtOnceRewritesTheSameValuesWithAnEmptyNinthLine) {
    TempDir dir;
    std::vector<std::string> stored = StoredConfig;
    stored.push_back("a tenth line nobody reads");
    writeFile(ConfigFileName, joinCrlf(stored));
    Session s;
    runEditor(s, false, {"\x1b", "\r"});
    ASSERT_TRUE(s.ended);
    std::vector<std::string> expected(StoredConfig.begin(), StoredConfig.begin() + 8);
    expected.push_back("");
    EXPECT_EQ(readFile(ConfigFileName), joinCrlf(expected));
    const auto mode = std::filesystem::status(ConfigFileName).permissions();
    // The saved file may be read and written by its owner and by nobody else, which matters
    // because it holds the password as plain text.
    EXPECT_EQ(mode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // These messages are looked for in the output because the final screen no longer shows them.
    EXPECT_THAT(s.screen.terminal.output(), HasSubstr("Making changes . . . please stand by . . ."));
    EXPECT_THAT(s.screen.terminal.output(), HasSubstr(". . . . . . ."));
    // Together with the check above this fixes the longest run at seven dots. The groups of three
    // in the "Making changes" text are too short to satisfy either pattern.
    EXPECT_THAT(s.screen.terminal.output(), Not(HasSubstr(". . . . . . . .")));
}

// After a save the editor waits for Enter. The "a" and the escape typed here must leave it
// waiting, which is why the other saving runs end with "\r".
TEST(ConfigWriting, ConfirmsAndWaitsForEnter) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(StoredConfig));
    Session s;
    runEditor(s, false, {"X", "a", "\x1b"});
    EXPECT_FALSE(s.ended) << "only Enter ends the pause";
    // The title and its rule stay in place, and the confirmation stands where the list of settings
    // was.
    expectRows(s.screen, 3,
               {" CONFIGURE TAVORIL", repeat('-', 77), "", "Configuration updated!", "",
                "Press <ENTER> to continue.", ""});
    EXPECT_TRUE(s.screen.rowShows(6, {{2, "Configuration updated!"}}));
    EXPECT_TRUE(s.screen.rowShows(8, {{15, "Press "}, {10, "<ENTER>"}, {15, " to continue."}}));
}

}  // namespace
}  // namespace tavoril::test
