// /INSTALL in a folder: the configuration from the built-in defaults, the
// confirmation, the one-profile sample database, and the abort.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin/config_editor.hpp"
#include "admin/installer.hpp"
#include "admin_fixtures.hpp"
#include "data/door_config.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_table.hpp"
#include "screen.hpp"
#include "stored_identities.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Nine lines in the order of the settings. The last one is empty but belongs to the file.
const std::string InstalledConfig =
    crlfLines({"C:\\BBS\\TAVORIL\\DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
               "High School Graduate", " ", "SYSOP", TAVORIL_DEFAULT_PASSWORD, "NO", ""});

// The count line, eight field lines and ten description lines make 19 lines. The comparison is
// byte for byte, so any change to the sample text has to be made here too.
const std::string SampleDatabase = crlfLines({
    " 1 ",
    "SAMPLE CALLER",
    "SAMPLE CALLER",
    "April 12, 1968",
    "Female",
    "College Graduate",
    "sample.caller@example.com",
    "http://www.example.com/~sample/",
    "Greeter of New Callers",
    "Hello, and welcome to the profile directory of this BBS!",
    "I am the sample caller, here so that nobody finds it empty.",
    "Every caller gets a card like this one: an alias, a real name,",
    "an e-mail and a web address, a birthday, a gender, education,",
    "an occupation and ten lines to say something about yourself.",
    "Fill in your own card from the edit menu, then page through",
    "the other callers' profiles with [ and ] or find one in the",
    "user list with L.",
    "Once the board has real profiles, the SYSOP may delete mine.",
    "Have fun, and see you on the message boards!",
});

// The title is drawn with a blank on both sides; the one at its end is absent here because rows
// are compared without trailing blanks.
const std::vector<std::string> ConfirmationRows = {
    " INSTALL TAVORIL", "",
    "New installation will completely erase all existing data files.",
    "Are you ABSOLUTELY SURE you want to do this (Y/N)?"};

// n progress marks as they stand on one line: ". . . ." without the last blank.
std::string marks(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += ". ";
    // Needs n to be at least 1, since pop_back on an empty string is undefined.
    text.pop_back();
    return text;
}

bool install(ScreenRun& s, const std::vector<std::string>& keys) {
    for (const auto& k : keys) s.type(k);
    return s.run([&] { runInstall(s.con); });
}

TEST(Installer, EmptyFolderGetsTheDefaultsAndTheSampleDatabase) {
    TempDir dir;
    ScreenRun s;
    ASSERT_TRUE(install(s, {"x", "\r", "y\r"}));
    EXPECT_EQ(readFile(ConfigFileName), InstalledConfig);
    const auto mode = std::filesystem::status(ConfigFileName).permissions();
    EXPECT_EQ(mode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string database = readFile(DatabaseFileName);
    EXPECT_EQ(database, SampleDatabase);
    EXPECT_EQ(splitCrlf(database).size(), 19u);
    expectRows(s, 3,
               {"", "Files successfully installed!", "",
                "To edit the configuration, type TAVORIL /CONFIG", ""});
    EXPECT_TRUE(s.rowShows(4, {{2, "Files successfully installed!"}}));
    EXPECT_TRUE(s.rowShows(6, {{2, "To edit the configuration, type "}, {10, "TAVORIL /CONFIG"}}));
    const std::string& wire = s.terminal.output();
    EXPECT_THAT(wire, HasSubstr("Installing . . . please stand by . . ."));
    EXPECT_THAT(wire, HasSubstr(marks(20)));
    EXPECT_THAT(wire, Not(HasSubstr(marks(21))));
}

TEST(Installer, SampleProfileLoadsBackWithEveryFieldFilled) {
    TempDir dir;
    ScreenRun s;
    ASSERT_TRUE(install(s, {"x", "\r", "Y\r"}));
    ProfileTable table;
    EXPECT_EQ(loadDatabase(table, "SAMPLE CALLER"), 1);
    ASSERT_EQ(table.count(), 1);
    for (const std::string* value : profileLines(table[1])) EXPECT_FALSE(value->empty());
    EXPECT_EQ(table[1].realName, table[1].alias);
}

// A fresh database is fresh profiles: an identities file left from the
// one it replaces names none of them, the sample is named anew.
TEST(Installer, TheSampleGetsAnIdentityOfItsOwn) {
    TempDir dir;
    writeFile(IdentitiesFileName, "TAVORIL IDENTITIES 1\r\nleft from the old database\r\n");
    ScreenRun s;
    ASSERT_TRUE(install(s, {"x", "\r", "y\r"}));
    EXPECT_TRUE(everyProfileNamed());
    EXPECT_EQ(storedIdentities().size(), 1U);
}

TEST(Installer, ConfirmationAsksAgainUntilYesOrNo) {
    TempDir dir;
    ScreenRun s;
    // "maybe", an empty answer and " y" with its leading blank are all refused, so the run uses up
    // its keys and ends in false at the question.
    EXPECT_FALSE(install(s, {"x", "\r", "maybe\r", "\r", " y\r"}));
    expectRows(s, 3, ConfirmationRows);
    EXPECT_EQ(s.row(7), "");
    EXPECT_TRUE(s.rowShows(3, {{14, " INSTALL TAVORIL "}}));
    EXPECT_TRUE(s.rowShows(5, {{15, "New installation will completely erase all existing data files."}}));
    EXPECT_TRUE(s.rowShows(6, {{15, "Are you ABSOLUTELY SURE you want to do this ("},
                               {10, "Y"},
                               {15, "/"},
                               {10, "N"},
                               {15, ")?"}}));
    // The configuration is written before the confirmation is asked, so it exists although the
    // installation has not been agreed to.
    EXPECT_TRUE(fileExists(ConfigFileName));
    EXPECT_FALSE(fileExists(DatabaseFileName));
}

TEST(Installer, NoKeepsTheConfigurationAndWritesNoDatabase) {
    TempDir dir;
    {
        ScreenRun s;
        EXPECT_FALSE(install(s, {"x", "\r", "no thanks\r"}));
        expectRows(s, 3, {ConfirmationRows.begin(), ConfirmationRows.begin() + 3});
        expectRows(s, 6,
                   {"Are you ABSOLUTELY SURE you want to do this (Y/N)? no thanks", "",
                    "Install aborted.  If you wish to reconfigure Tavoril, use", "TAVORIL /CONFIG",
                    "", "Press <ENTER> to continue."});
        EXPECT_TRUE(s.rowShows(8, {{2, "Install aborted.  If you wish to reconfigure Tavoril, use"}}));
        EXPECT_TRUE(s.rowShows(9, {{10, "TAVORIL /CONFIG"}}));
    }
    takeEventLog(dir.path());
    ScreenRun s;
    EXPECT_TRUE(install(s, {"x", "\r", "n\r", "\r"}));
    EXPECT_EQ(readFile(ConfigFileName), InstalledConfig);
    EXPECT_FALSE(fileExists(DatabaseFileName));
    // The configuration is written before the question, as the log says.
    const std::string logged = takeEventLog(dir.path());
    EXPECT_NE(logged.find(": Configuration written\n"), std::string::npos) << logged;
    EXPECT_TRUE(logged.ends_with(": Installation aborted: TAVUSERS.DAT left as it was\n")) << logged;
}

TEST(Installer, YesReplacesAnExistingDatabaseAndNoLeavesIt) {
    TempDir dir;
    // A well-formed old database of two profiles: the count line and 2 * ProfileLines further
    // lines.
    std::string existing = " 2 \r\n";
    for (int i = 0; i < 2 * ProfileLines; ++i) existing += "old line\r\n";
    writeFile(DatabaseFileName, existing);
    {
        ScreenRun s;
        ASSERT_TRUE(install(s, {"x", "\r", "n\r", "\r"}));
        EXPECT_EQ(readFile(DatabaseFileName), existing);
    }
    ScreenRun s;
    ASSERT_TRUE(install(s, {"x", "\r", "y\r"}));
    EXPECT_EQ(readFile(DatabaseFileName), SampleDatabase);
}

TEST(Installer, SettingsChangedOnTheSummaryAreWritten) {
    TempDir dir;
    ScreenRun s;
    // Option 1 takes a yes, the new path and another yes; option 8 takes a single yes and turns NO
    // into YES. The last three chunks leave the summary and confirm the installation.
    ASSERT_TRUE(install(s, {"1", "y\r", "/bbs/node1/DOOR.SYS\r", "y\r", "8", "y\r", "x", "\r",
                            "y\r"}));
    std::vector<std::string> lines = splitCrlf(readFile(ConfigFileName));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "/bbs/node1/DOOR.SYS");
    EXPECT_EQ(lines[7], "YES");
    // The empty ninth line is still written when other settings have changed.
    EXPECT_EQ(lines[8], "");
}

}  // namespace
}  // namespace tavoril::test
