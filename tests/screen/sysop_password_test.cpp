// The SYSOP password question that stands before every maintenance mode on
// a folder that is set up: its screen and masked answer, the refusals, the
// way on into the mode, and the first installation that has nobody to ask.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin_fixtures.hpp"
#include "door/sysop_gate.hpp"
#include "door_files.hpp"

namespace tavoril::test {
namespace {

const std::string Question = "Enter the SYSOP password:";
const std::string NotThePassword = "That is not the SYSOP password.  Nothing has been changed.";

TEST(SysopPasswordQuestion, EchoesAnAsteriskPerKeyAndGoesOnForThePassword) {
    ScreenRun screen;
    screen.type("N1GHT\r");
    EXPECT_TRUE(screen.run([&] { askSysopPassword(screen.con, "N1GHT"); }));
    expectRows(screen, 0,
               {"Tavoril 1.0a", "Profiles of the callers of this BBS", HeaderRule, "", Question + " *****", ""});
    EXPECT_TRUE(screen.rowShows(0, {{14, "Tavoril 1.0a"}}));
    EXPECT_TRUE(screen.rowShows(2, {{4, HeaderRule}}));
    EXPECT_TRUE(screen.rowShows(4, {{15, Question}, {14, " *****"}}));
    EXPECT_EQ(screen.terminal.output().find("N1GHT"), std::string::npos);
}

// Typing is edited as any typed line is; only the whole password counts.
TEST(SysopPasswordQuestion, RefusesEveryOtherAnswer) {
    for (const char* keys : {"\r", "N1GH\r", "n1ght\r", "N1GHT \r", "N1GHTX\b\b\r"}) {
        SCOPED_TRACE(keys);
        ScreenRun screen;
        screen.type(keys);
        EXPECT_THROW(screen.run([&] { askSysopPassword(screen.con, "N1GHT"); }), PasswordRefused);
        EXPECT_EQ(screen.row(5), "");
        EXPECT_EQ(screen.row(6), NotThePassword);
        EXPECT_TRUE(screen.rowShows(6, {{2, NotThePassword}}));
        EXPECT_EQ(screen.con.screen().row(), 7);
    }
    ScreenRun edited;
    edited.type("N1GHX\bT\r");
    EXPECT_TRUE(edited.run([&] { askSysopPassword(edited.con, "N1GHT"); }));
}

// é stored as 130 (what /CONFIG writes) or as UTF-8 (a SYSOP's UTF-8
// editor), typed on a code page 437 terminal (130) or a UTF-8 one (C3 A9):
// one password, accepted every way or refused every way.
TEST(SysopPasswordQuestion, OnePasswordWhateverItsLettersAreWrittenIn) {
    struct Case {
        std::string stored, typed;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"Caf\x82", "Caf\x82\r", true},          {"Caf\x82", "Caf\xc3\xa9\r", true},
        {"Caf\xc3\xa9", "Caf\x82\r", true},      {"Caf\xc3\xa9", "Caf\xc3\xa9\r", true},
        {"Caf\xc3\xa9", "caf\x82\r", false},     {"Caf\xc3\xa9", "Cafe\r", false},
        {"Caf\x82", "Caf\xc3\r", false},
    };
    for (const Case& c : cases) {
        ScreenRun screen;
        screen.type(c.typed);
        if (c.accepted) {
            EXPECT_TRUE(screen.run([&] { askSysopPassword(screen.con, c.stored); })) << c.typed;
        } else {
            EXPECT_THROW(screen.run([&] { askSysopPassword(screen.con, c.stored); }), PasswordRefused) << c.typed;
        }
    }
}

// No key is read: nothing typed could be told from an empty password.
TEST(SysopPasswordQuestion, AnEmptyPasswordIsNeverAskedFor) {
    ScreenRun screen;
    EXPECT_THROW(screen.run([&] { askSysopPassword(screen.con, ""); }), PasswordRefused);
    expectRows(screen, 3,
               {"", "The SYSOP password in TAVORIL.CFG is empty, so it cannot be given.",
                "Set one in line 7 of TAVORIL.CFG with a text editor, as the file's owner.", ""});
    EXPECT_TRUE(screen.rowShows(4, {{2, "The SYSOP password in TAVORIL.CFG is empty, so it cannot be given."}}));
    EXPECT_TRUE(screen.rowShows(5, {{2, "Set one in line 7 of TAVORIL.CFG with a text editor, as the file's owner."}}));
}

struct ModeCase {
    const char* name;
    std::vector<std::string> arguments;
    int row;            // where the mode's own first screen shows ...
    const char* shows;  // ... this text
    bool underStandBy;  // drawn under the stand-by screen rather than after a clear
};

class SysopPasswordGiven : public ::testing::TestWithParam<ModeCase> {};

// The password screen is gone: the mode starts from the stand-by screen as
// it does where nothing is asked. A mode that clears at once replaces the
// stand-by screen before anything waits, so only the one that draws under
// it still shows it.
TEST_P(SysopPasswordGiven, TheModeRunsFromTheStandByScreen) {
    const ModeCase& c = GetParam();
    DoorFiles files(sampleProfiles({"ALPHA"}), {.sysopPassword = "N1GHT"});
    writeFile("USERS.DAT", databaseBytes(sampleProfiles({"OLDTIMER"})).substr(5));
    writeFile("NEWUSER.DAT", crlfLines({"ALIAS", "IMPORTED", "END"}));
    ScreenRun screen(c.arguments);
    screen.type("N1GHT\r");
    EXPECT_EQ(doorFailure(screen), 0);
    EXPECT_EQ(screen.row(c.row), c.shows) << screen.row(c.row);
    std::string shown;
    for (const std::string& row : screen.rows()) shown += row + '\n';
    EXPECT_EQ(shown.find(Question), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Please stand by") != std::string::npos, c.underStandBy) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SysopPasswordGiven,
    ::testing::Values(ModeCase{"Install", {"/INSTALL"}, 3, " CONFIGURE TAVORIL", false},
                      ModeCase{"Config", {"/CONFIG"}, 3, " CONFIGURE TAVORIL", false},
                      ModeCase{"Upgrade01", {"/0.1 UPGRADE"}, 3, " UPGRADE TAVORIL", false},
                      ModeCase{"Upgrade04", {"/0.4 UPGRADE"}, 3, " UPGRADE TAVORIL", false},
                      ModeCase{"Upgrade08", {"/0.8 UPGRADE"}, 6, "*** Reading Old Configuration ***", true},
                      ModeCase{"Import", {"/IMPORT"}, 6, "Reading new user file . . . . . .", true}),
    [](const auto& test) { return std::string(test.param.name); });

// A first installation, and an upgrade from the versions that kept no
// configuration, find no TAVORIL.CFG and no SYSOP to ask.
TEST(SysopPasswordQuestion, AFolderWithoutTavorilCfgAsksNothing) {
    for (const auto& [tail, shows] : {std::pair{"/INSTALL", " CONFIGURE TAVORIL"},
                                      std::pair{"/0.1 UPGRADE", " UPGRADE TAVORIL"}}) {
        TempDir dir;
        ScreenRun screen({tail});
        EXPECT_FALSE(screen.run([&] { runDoor(screen.con); })) << tail;
        EXPECT_EQ(screen.row(3), shows) << tail;
        EXPECT_EQ(screen.terminal.output().find(Question), std::string::npos) << tail;
    }
}

// Whatever stands in the place of TAVORIL.CFG makes the folder a set-up
// one: a file too short to hold a password ends the mode as an unreadable
// configuration does, before any question and with nothing written.
TEST(SysopPasswordQuestion, ATavorilCfgWithoutAPasswordEndsTheModeWithItsReport) {
    TempDir dir;
    writeFile("TAVORIL.CFG", crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                        "High School Graduate", " ", "SYSOP"}));
    const auto before = folderContents();
    ScreenRun screen({"/INSTALL"});
    EXPECT_EQ(doorFailure(screen), ErrInputPastEnd);
    EXPECT_EQ(screen.terminal.output().find(Question), std::string::npos);
    EXPECT_EQ(folderContents(), before);
}

}  // namespace
}  // namespace tavoril::test
