// The three upgrades from earlier versions: their confirmations, the old
// record layouts of USERS.DAT, the rewritten configuration and the hand-over
// for the restart in SYSOP mode.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "admin/upgrades.hpp"
#include "admin_fixtures.hpp"
#include "data/door_config.hpp"
#include "data/profile_table.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

// Seven lines with the password last. None but the blank fifth line equals what the installer
// settings hold, so a carried-over line cannot be mistaken for a default.
const std::vector<std::string> OldConfig = {"C:\\BBS\\OLD\\DOOR.SYS", "Unknown", "Private",
                                            "Some School", " ", "Old Sysop", "OLDPASS"};

// A record of the 0.4 to 0.7 layout, in the current field order.
std::vector<std::string> record18(const std::string& alias) {
    // Eight single fields and then the description lines, eighteen lines in all; the size check in
    // the first test, 54 for three records, depends on it.
    std::vector<std::string> lines = {alias,      "Real " + alias,        "May 5, 1971",
                                      "Male",     "High School Graduate", alias + "@example.org",
                                      "< NONE >", "Welder"};
    // The alias and the number in each description line make a line that moved to another place or
    // another record show up in the comparison.
    for (int i = 1; i <= DescriptionLines; ++i) lines.push_back(alias + " line " + std::to_string(i));
    return lines;
}

// A record of the 0.1 to 0.3 layout: no e-mail, no web address.
std::vector<std::string> record16(const std::string& alias) {
    // Six single fields instead of eight, so sixteen lines. The conversion has to open a gap of
    // two between the education level and the occupation.
    std::vector<std::string> lines = {alias,  "Real " + alias,   "May 5, 1971",
                                      "Male", "Some College",    "Baker"};
    for (int i = 1; i <= DescriptionLines; ++i) lines.push_back(alias + " line " + std::to_string(i));
    return lines;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Every upgrade's screen from the configuration step on, the reading of the
// old configuration aside.
const std::vector<std::string> ClosingRows = {
    "*** Writing New Configuration ***",
    "",
    ". . . . . . .",
    "*** Upgrade Complete ***",
    "",
    "You should now be ready to use Tavoril 1.0.",
    "",
    "Check to be sure that all of the data is correct.  If so, you may",
    "delete the file USERS.DAT.",
    "",
    "Press <ENTER> to continue.",
    "",
    "*** RESTARTING ***",
    "",
    "",
};
const std::vector<std::string> ReadingConfigurationRows = {"*** Reading Old Configuration ***", "", ""};

// What one run leaves behind. The result is assigned only when the upgrade returns, so it means
// something only once ended is true.
struct Upgrade {
    ScreenRun screen;
    UpgradeResult result;
    bool ended = false;
};

// All keys are queued before the upgrade starts. If they run out while it still waits, ended stays
// false; runs expected to fail with an error go through failureOf instead.
void runUpgradeWith(Upgrade& u, UpgradeFrom from, const std::vector<std::string>& keys) {
    for (const auto& k : keys) u.screen.type(k);
    u.ended = u.screen.run([&] { u.result = runUpgrade(u.screen.con, from); });
}

TEST(Upgrade04, ConvertsThreeRecordsAndTheSevenLineConfiguration) {
    TempDir dir;
    const auto old = concat({record18("ROVER"), record18("SPOT"), record18("REX")});
    ASSERT_EQ(old.size(), 54u);
    writeFile("USERS.DAT", joinCrlf(old));
    writeFile(ConfigFileName, joinCrlf(OldConfig));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version04, {"y\r", "\r"});
    ASSERT_TRUE(u.ended);
    EXPECT_TRUE(u.result.restart);
    EXPECT_EQ(u.result.sysopPassword, "OLDPASS");

    const auto converted = splitCrlf(readFile(DatabaseFileName));
    ASSERT_EQ(converted.size(), 55u);
    EXPECT_EQ(converted[0], " 3 ");
    EXPECT_EQ(std::vector<std::string>(converted.begin() + 1, converted.end()), old);

    std::vector<std::string> config = OldConfig;
    config.push_back("NO");
    config.push_back("1.0");
    EXPECT_EQ(readFile(ConfigFileName), joinCrlf(config));
    EXPECT_EQ(readFile("USERS.DAT"), joinCrlf(old)) << "the old file is only read";

    // The screen has scrolled: its rows are the end of the whole run.
    expectRows(u.screen, 0,
               concat({{"*** Reading Old Data (USERS.DAT) ***", "", "",
                        "*** Writing New Data Dile (TAVUSERS.DAT) ***", "", "", ""},
                       ReadingConfigurationRows, ClosingRows}));
    EXPECT_TRUE(u.screen.rowShows(0, {{23, "*** Reading Old Data (USERS.DAT) ***"}}));
    EXPECT_TRUE(u.screen.rowShows(12, {{23, ". . . . . . ."}}));
    EXPECT_TRUE(u.screen.rowShows(13, {{23, "*** Upgrade Complete ***"}}));
    EXPECT_TRUE(u.screen.rowShows(15, {{2, "You should now be ready to use Tavoril 1.0."}}));
    EXPECT_TRUE(u.screen.rowShows(22, {{23, "*** RESTARTING ***"}}));
    EXPECT_EQ(u.screen.con.color(), 2);
}

TEST(Upgrade01, SixteenLineRecordsGetEmptyMailAndWebAndTheInstallerSettings) {
    TempDir dir;
    const auto old = concat({record16("ROVER"), record16("SPOT")});
    ASSERT_EQ(old.size(), 32u);
    writeFile("USERS.DAT", joinCrlf(old));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version01, {"Y\r", "\r"});
    ASSERT_TRUE(u.ended);
    EXPECT_TRUE(u.result.restart);
    // This upgrade takes no settings from an earlier configuration, so the password handed over
    // for the restart is the default one that is also written to the file below.
    EXPECT_EQ(u.result.sysopPassword, TAVORIL_DEFAULT_PASSWORD);

    const auto converted = splitCrlf(readFile(DatabaseFileName));
    // Each record grows from 16 to 18 lines: 1 + 2 * 18 = 37.
    ASSERT_EQ(converted.size(), 37u);
    EXPECT_EQ(converted[0], " 2 ");
    for (int r = 0; r < 2; ++r) {
        const auto& source = r == 0 ? record16("ROVER") : record16("SPOT");
        // Skips the count line and then whole records: the first starts at index 1, the second at
        // 1 + 18 = 19.
        const auto first = converted.begin() + 1 + static_cast<long>(r) * ProfileLines;
        std::vector<std::string> expected(source.begin(), source.begin() + 5);
        // The missing e-mail and web address become empty lines after the fifth field, not the
        // mark for none. Leaving them out would shift the occupation and the description up by
        // two.
        expected.push_back("");
        expected.push_back("");
        expected.insert(expected.end(), source.begin() + 5, source.end());
        EXPECT_EQ(std::vector<std::string>(first, first + ProfileLines), expected);
    }
    EXPECT_EQ(readFile(ConfigFileName),
              crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >", "High School Graduate",
                         " ", "SYSOP", TAVORIL_DEFAULT_PASSWORD, "NO", "1.0"}));
    EXPECT_EQ(u.screen.row(22), "*** RESTARTING ***");
}

TEST(Upgrade01, NeverReadsAConfiguration) {
    TempDir dir;
    writeFile("USERS.DAT", joinCrlf(record16("ROVER")));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version01, {"y\r", "\r"});
    ASSERT_TRUE(u.ended);
    const auto rows = u.screen.rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "*** Reading Old Configuration ***"), 0);
    expectRows(u.screen, 6,
               concat({{"*** Writing New Data Dile (TAVUSERS.DAT) ***", "", "", ""}, ClosingRows}));
}

// Only the version sentence differs between the two upgrades that ask for confirmation. Version08
// is not among the cases, since its runs need no answer before they start.
struct ConfirmCase {
    UpgradeFrom from;
    std::string versionLine;
};

class UpgradeConfirmation : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(UpgradeConfirmation, UnclearAnswersAskAgainAndNoEndsWithNothingRead) {
    const ConfirmCase& c = GetParam();
    TempDir dir;
    {
        Upgrade u;
        runUpgradeWith(u, c.from, {"maybe\r", "\r"});
        ASSERT_FALSE(u.ended);
        expectRows(u.screen, 3,
                   {" UPGRADE TAVORIL", "", c.versionLine,
                    "Are you ABSOLUTELY SURE you want to do this (Y/N)?", ""});
        EXPECT_TRUE(u.screen.rowShows(3, {{14, " UPGRADE TAVORIL "}}));
        EXPECT_TRUE(u.screen.rowShows(5, {{15, c.versionLine}}));
    }
    // The folder is empty: reading anything would fail with 53.
    Upgrade u;
    runUpgradeWith(u, c.from, {"nope\r"});
    ASSERT_TRUE(u.ended);
    EXPECT_FALSE(u.result.restart);
    expectRows(u.screen, 6,
               {"Are you ABSOLUTELY SURE you want to do this (Y/N)? nope", "",
                "Upgrade aborted.  If you wish to install Tavoril from scratch,",
                "type TAVORIL /INSTALL.", "", ""});
    EXPECT_TRUE(u.screen.rowShows(8, {{2, "Upgrade aborted.  If you wish to install Tavoril from scratch,"}}));
    EXPECT_TRUE(u.screen.rowShows(9, {{2, "type "}, {10, "TAVORIL /INSTALL"}, {2, "."}}));
    EXPECT_FALSE(fileExists(DatabaseFileName));
    EXPECT_FALSE(fileExists(ConfigFileName));
    const std::string logged = takeEventLog(dir.path());
    EXPECT_TRUE(logged.ends_with(std::string(": Upgrade from version ") +
                                 (c.from == UpgradeFrom::Version01 ? "0.1" : "0.4") + " aborted\n"))
        << logged;
}

INSTANTIATE_TEST_SUITE_P(
    Both, UpgradeConfirmation,
    ::testing::Values(
        ConfirmCase{UpgradeFrom::Version01,
                    "This upgrade will ONLY work on Tavoril versions 0.1 Beta through 0.3 Beta."},
        ConfirmCase{UpgradeFrom::Version04,
                    "This upgrade will only work on Tavoril version 0.4 Beta to 0.7 Beta."}));

// One faulty USERS.DAT, given as raw bytes so that it can also end in the wrong place, with the
// error number that must end the run.
struct BadOldFile {
    std::string name;
    std::string bytes;
    int error;
};

class BrokenUsersFile : public ::testing::TestWithParam<BadOldFile> {};

// Each fault shows before TAVUSERS.DAT is opened, so both files stay as they were.
TEST_P(BrokenUsersFile, EndsBeforeAnyFileChanges) {
    const BadOldFile& c = GetParam();
    TempDir dir;
    writeFile("USERS.DAT", c.bytes);
    // A well-formed database without records. It stands there beforehand so that opening the file
    // for writing too early would be noticed by the byte comparison.
    const std::string database = " 0 \r\n";
    writeFile(DatabaseFileName, database);
    writeFile(ConfigFileName, joinCrlf(OldConfig));
    Upgrade u;
    // Only the confirmation is answered: the fault must strike before the closing prompt, so no
    // Enter is needed.
    u.screen.type("y\r");
    EXPECT_EQ(failureOf(u.screen, [&] { runUpgrade(u.screen.con, UpgradeFrom::Version04); }),
              c.error);
    EXPECT_EQ(readFile(DatabaseFileName), database);
    EXPECT_EQ(readFile(ConfigFileName), joinCrlf(OldConfig));
}

// Every alias is different, from CALLER1 up to n. Each joined record ends with a line break, so
// the records can be put together without a separator.
std::string manyRecords(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += joinCrlf(record18("CALLER" + std::to_string(i)));
    return bytes;
}

// The extra empty line counts as the start of a second record that then runs out, just as the two
// lines of SPOT do. An empty file fails as well, so at least one record is needed. 101 records are
// one more than the conversion takes.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenUsersFile,
    ::testing::Values(
        BadOldFile{"TrailingEmptyLine", joinCrlf(record18("ROVER")) + "\r\n", 62},
        BadOldFile{"Empty", "", 62},
        BadOldFile{"EndsInsideARecord",
                   joinCrlf(record18("ROVER")) + joinCrlf({"SPOT", "Real SPOT"}), 62},
        BadOldFile{"OverAHundredRecords", manyRecords(101), 9}),
    [](const ::testing::TestParamInfo<BadOldFile>& test) { return test.param.name; });

TEST(UpgradeFiles, MissingUsersFileIsError53AfterTheOpeningBanners) {
    TempDir dir;
    Upgrade u;
    u.screen.type("y\r");
    // The confirmation and the opening banners come before the file is opened, so the user sees
    // which step failed, and neither new file has been created by then.
    EXPECT_EQ(failureOf(u.screen, [&] { runUpgrade(u.screen.con, UpgradeFrom::Version01); }), 53);
    EXPECT_FALSE(fileExists(DatabaseFileName));
    EXPECT_FALSE(fileExists(ConfigFileName));
    expectRows(u.screen, 6,
               {"Are you ABSOLUTELY SURE you want to do this (Y/N)? y", "",
                "*** Beginning upgrade ***", "",
                "The old file USERS.DAT is being read, and the new data put into the file",
                "TAVUSERS.DAT.  If the upgrade is successful, you may delete USERS.DAT",
                "when you are done.", "", "", "*** Reading Old Data (USERS.DAT) ***", "", ""});
    EXPECT_TRUE(u.screen.rowShows(8, {{23, "*** Beginning upgrade ***"}}));
    EXPECT_TRUE(u.screen.rowShows(
        10, {{2, "The old file USERS.DAT is being read, and the new data put into the file"}}));
    EXPECT_TRUE(u.screen.rowShows(15, {{23, "*** Reading Old Data (USERS.DAT) ***"}}));
}

TEST(UpgradeFiles, AHundredRecordsConvert) {
    TempDir dir;
    writeFile("USERS.DAT", manyRecords(100));
    writeFile(ConfigFileName, joinCrlf(OldConfig));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version04, {"y\r", "\r"});
    ASSERT_TRUE(u.ended);
    ProfileTable table;
    EXPECT_EQ(loadDatabase(table, "CALLER100"), 100);
    EXPECT_EQ(table.count(), 100);
}

// The database is written before the old configuration is read: without
// one the run stops with the new database in place and no configuration.
TEST(UpgradeFiles, Upgrade04WithoutConfigurationKeepsTheNewDatabase) {
    TempDir dir;
    writeFile("USERS.DAT", joinCrlf(record18("ROVER")));
    Upgrade u;
    u.screen.type("y\r");
    EXPECT_EQ(failureOf(u.screen, [&] { runUpgrade(u.screen.con, UpgradeFrom::Version04); }), 53);
    // The count line and one full record, 1 + 18, show that the database was finished before the
    // failure.
    EXPECT_EQ(splitCrlf(readFile(DatabaseFileName)).size(), 19u);
    EXPECT_FALSE(fileExists(ConfigFileName));
}

TEST(Upgrade08, SevenLinesGainNoAndVersion) {
    TempDir dir;
    writeFile(ConfigFileName, joinCrlf(OldConfig));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version08, {"\r"});
    ASSERT_TRUE(u.ended);
    EXPECT_TRUE(u.result.restart);
    EXPECT_EQ(u.result.sysopPassword, "OLDPASS");
    std::vector<std::string> config = OldConfig;
    config.push_back("NO");
    config.push_back("1.0");
    EXPECT_EQ(readFile(ConfigFileName), joinCrlf(config));
    EXPECT_FALSE(fileExists(DatabaseFileName));
    expectRows(u.screen, 0, concat({{""}, ReadingConfigurationRows, ClosingRows}));
}

TEST(Upgrade08, NineLinesGetNoAndVersionWhateverTheyHeld) {
    TempDir dir;
    std::vector<std::string> nine = OldConfig;
    // Values unlike the ones the upgrade writes, so keeping them would be noticed.
    nine.push_back("YES");
    nine.push_back("0.9");
    writeFile(ConfigFileName, joinCrlf(nine));
    Upgrade u;
    runUpgradeWith(u, UpgradeFrom::Version08, {"\r"});
    ASSERT_TRUE(u.ended);
    // Lines eight and nine are replaced in place. The file stays at nine lines instead of growing
    // to eleven.
    nine[7] = "NO";
    nine[8] = "1.0";
    EXPECT_EQ(readFile(ConfigFileName), joinCrlf(nine));
}

TEST(Upgrade08, MissingOrShortConfigurationChangesNothing) {
    TempDir dir;
    {
        Upgrade u;
        // No keys are queued: the configuration is read before anything waits for input, so the
        // error must come first.
        EXPECT_EQ(failureOf(u.screen, [&] { runUpgrade(u.screen.con, UpgradeFrom::Version08); }),
                  53);
        EXPECT_FALSE(fileExists(ConfigFileName));
    }
    // The first six lines only, one short of the password. The read fails before the file is
    // opened for writing, so its bytes must be unchanged.
    const std::string six = joinCrlf({OldConfig.begin(), OldConfig.begin() + 6});
    writeFile(ConfigFileName, six);
    Upgrade u;
    EXPECT_EQ(failureOf(u.screen, [&] { runUpgrade(u.screen.con, UpgradeFrom::Version08); }), 62);
    EXPECT_EQ(readFile(ConfigFileName), six);
}

}  // namespace
}  // namespace tavoril::test
