#include "data/profile_table.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "data/database_save.hpp"
#include "data/door_config.hpp"
#include "files/text_file.hpp"
#include "editors/save_marks.hpp"
#include "failure_code.hpp"
#include "new_caller_profile.hpp"
#include "profile_record_print.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::failureCode;
using test::readFile;
using test::replaceFile;
using test::writeFile;

// The 18 lines of a profile in file order, CR LF after each.
std::string profileLines(const std::string& alias, const std::string& tag = "x") {
    std::string out = alias + "\r\n";
    // Starts at 1 because the alias is already the first of the lines.
    for (int i = 1; i < ProfileLines; ++i) out += tag + std::to_string(i) + "\r\n";
    return out;
}

// The count line is plain text and need not agree with the number of aliases, which lets tests
// build files that are too short or too long.
std::string databaseOf(const std::string& countLine, const std::vector<std::string>& aliases) {
    std::string out = countLine + "\r\n";
    for (const auto& alias : aliases) out += profileLines(alias);
    return out;
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> aliases;
    for (int i = 1; i <= n; ++i) aliases.push_back("CALLER" + std::to_string(i));
    return aliases;
}

class ProfileTableTest : public ::testing::Test {
protected:
    // Several tests end a load with an exception, and this gives up files that are still open
    // before dir is destroyed.
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
    ProfileTable table;
};

TEST_F(ProfileTableTest, EmptyTableIsTheCountLineAlone) {
    saveDatabase(table);
    EXPECT_EQ(readFile(DatabaseFileName), " 0 \r\n");
    for (int i = 0; i < 5; ++i) table.append({});
    EXPECT_EQ(loadDatabase(table, "ROVER"), 0);
    EXPECT_EQ(table.count(), 0);
}

TEST_F(ProfileTableTest, ValuesRoundTripByteForByte) {
    ProfileRecord& first = table[table.append({})];
    first.alias = "ROVER";
    first.realName = "";
    first.birthday = " ";
    first.gender = "Male  ";
    first.education = "  College";
    first.email = "rover@example.com";
    first.webAddress = "< NONE >";
    first.occupation = "Dog walker";
    for (int i = 0; i < DescriptionLines; ++i) first.description[i] = "line " + std::to_string(i + 1);
    first.description[9] = " ";
    ProfileRecord& second = table[table.append({})];
    second.alias = "Night Owl ";
    second.description.fill("");

    saveDatabase(table);
    std::string expected =
        " 2 \r\n"
        "ROVER\r\n\r\n \r\nMale  \r\n  College\r\nrover@example.com\r\n< NONE >\r\nDog walker\r\n"
        "line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\nline 7\r\nline 8\r\nline 9\r\n \r\n"
        "Night Owl \r\n";
    for (int i = 1; i < ProfileLines; ++i) expected += "\r\n";
    EXPECT_EQ(readFile(DatabaseFileName), expected);

    ProfileTable loaded;
    EXPECT_EQ(loadDatabase(loaded, "Night Owl "), 2);
    EXPECT_EQ(loaded.count(), 2);
    for (long i = 1; i <= 2; ++i) EXPECT_EQ(loaded[i], table[i]);
}

TEST_F(ProfileTableTest, TheLastExactMatchIsTheCaller) {
    std::vector<std::string> aliases = numbered(8);
    aliases[2] = "ROVER";
    aliases[6] = "ROVER";
    writeFile(DatabaseFileName, databaseOf(" 8 ", aliases));
    EXPECT_EQ(loadDatabase(table, "ROVER"), 7);
    EXPECT_EQ(loadDatabase(table, "rover"), 0);
    EXPECT_EQ(loadDatabase(table, "ROVER "), 0);
    EXPECT_EQ(table.count(), 8);
}

TEST_F(ProfileTableTest, FirstMatchStopsReading) {
    std::vector<std::string> aliases = numbered(3);
    aliases[2] = "ROVER";
    // Count 10 but three profiles: reading past the match would fail.
    writeFile(DatabaseFileName, databaseOf(" 10 ", aliases));
    EXPECT_EQ(loadDatabase(table, "ROVER", AliasMatch::First), 3);
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(failureCode([&] { loadDatabase(table, "ROVER"); }), ErrInputPastEnd);
    // The file number is free again after the early stop.
    EXPECT_EQ(loadDatabase(table, "CALLER1", AliasMatch::First), 1);
}

TEST_F(ProfileTableTest, SurplusLinesAreIgnoredAndGoneAfterSave) {
    const std::string counted = databaseOf(" 2 ", numbered(2));
    writeFile(DatabaseFileName, counted + profileLines("EXTRA") + "trailing junk\r\n");
    EXPECT_EQ(loadDatabase(table, "EXTRA"), 0);
    EXPECT_EQ(table.count(), 2);
    saveDatabase(table);
    EXPECT_EQ(readFile(DatabaseFileName), counted);
}

// The count line holds one whole number, blanks around it allowed, after a
// byte-order mark if an editor put one there. Anything else would read as
// 0 (or a part of the count), leave the profiles after it unread, and the
// next save would drop them: the load fails (62) and nothing is written.
TEST_F(ProfileTableTest, CountLineForms) {
    const struct {
        std::string countLine;
        int count;  // -1: the load fails with 62
    } cases[] = {
        {" 12 ", 12},    {"12", 12},       {"+12", 12},       {"1.2E1", 12},      {"12.0", 12},
        {"   12", 12},   {"\xEF\xBB\xBF 12 ", 12},             {" 0 ", 0},
        {" 2.5 ", -1},   {"3.5", -1},      {"abc", -1},       {"", -1},           {"five", -1},
        {"\t12", -1},    {"12\t", -1},     {" 12 x", -1},     {"12abc", -1},      {"12,", -1},
        {"1 2", -1},     {"E5", -1},       {"12E", -1},       {std::string(1, '\0'), -1},
        {"\xEF\xBB\xBF", -1},               {"\xEF\xBB\xBF\xEF\xBB\xBF 12 ", -1}, {"\xBB\xBF 12", -1},
    };
    for (const auto& c : cases) {
        const std::string file = databaseOf(c.countLine, numbered(12));
        replaceFile(DatabaseFileName, file);
        table = ProfileTable{};
        if (c.count < 0) {
            EXPECT_EQ(failureCode([&] { loadDatabase(table, "CALLER2"); }), ErrInputPastEnd)
                << testing::PrintToString(c.countLine);
            EXPECT_EQ(readFile(DatabaseFileName), file);
            continue;
        }
        EXPECT_EQ(loadDatabase(table, "CALLER2"), c.count >= 2 ? 2 : 0) << testing::PrintToString(c.countLine);
        EXPECT_EQ(table.count(), c.count) << testing::PrintToString(c.countLine);
    }
}

TEST_F(ProfileTableTest, HundredProfilesLoadAndSaveBack) {
    const std::string file = databaseOf(" 100 ", numbered(100));
    writeFile(DatabaseFileName, file);
    EXPECT_EQ(loadDatabase(table, "CALLER100"), 100);
    EXPECT_EQ(table.count(), 100);
    saveDatabase(table);
    EXPECT_EQ(readFile(DatabaseFileName), file);
}

TEST_F(ProfileTableTest, LoadFailuresLeaveTheFileAsItWas) {
    const struct {
        std::string file;
        int code;
    } cases[] = {
        {databaseOf(" 101 ", numbered(101)), ErrSubscriptOutOfRange},
        {databaseOf("-1", {}), ErrSubscriptOutOfRange},
        {databaseOf(" 3 ", numbered(2)), ErrInputPastEnd},
        {databaseOf(" 1 ", {}) + "ROVER\r\nonly two lines", ErrInputPastEnd},
        {"", ErrInputPastEnd},
    };
    // The cases are one profile too many, a negative count, a missing profile, a file that ends
    // inside a profile, and one without even a count line.
    for (const auto& c : cases) {
        writeFile(DatabaseFileName, c.file);
        EXPECT_EQ(failureCode([&] { loadDatabase(table, "ROVER"); }), c.code);
        EXPECT_EQ(readFile(DatabaseFileName), c.file);
    }
    // A missing file is reported to the caller of loadDatabase and not taken for an empty
    // database.
    std::filesystem::remove(DatabaseFileName);
    EXPECT_EQ(failureCode([&] { loadDatabase(table, "ROVER"); }), ErrFileNotFound);
}

TEST_F(ProfileTableTest, IndexesOutsideTheTableFail) {
    EXPECT_EQ(failureCode([&] { table[101]; }), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureCode([&] { table[-1]; }), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureCode([&] { table[0]; table[100]; }), 0);
}

// The table holds 100 profiles at most: the 101st fails before anything
// changes, so no save can see a count beyond them.
TEST_F(ProfileTableTest, AHundredAndFirstProfileFailsAndChangesNothing) {
    writeFile(DatabaseFileName, " 0 \r\n");
    for (int i = 0; i < MaxProfiles; ++i) table.append({});
    const DoorConfig config = installerDefaults();
    EXPECT_EQ(failureCode([&] { table.appendNewCaller("ROVER", config); }), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureCode([&] { table.append({}); }), ErrSubscriptOutOfRange);
    EXPECT_EQ(table.count(), MaxProfiles);
    EXPECT_FALSE(table.newRecord());
    EXPECT_EQ(readFile(DatabaseFileName), " 0 \r\n");
}

TEST_F(ProfileTableTest, NewCallerRecordFromTheConfiguredDefaults) {
    DoorConfig config = installerDefaults();
    config.defaultBirthday = "Jan 1";
    config.defaultGender = "< UNDISCLOSED >";
    config.defaultEducation = "High School Graduate";
    config.defaultOccupation = " ";
    for (int i = 0; i < 4; ++i) table.append({});
    table[5].alias = "left behind";
    EXPECT_EQ(table.appendNewCaller("ROVER ", config), 5);
    EXPECT_EQ(table[5], test::newCallerProfile("ROVER ", "Jan 1"));
    EXPECT_EQ(table.count(), 5);
}

TEST_F(ProfileTableTest, ProgressMarksOnePerProfileThenTwoLineEnds) {
    test::ScreenRun screen;
    for (int i = 0; i < 3; ++i) table.append({});
    screen.con.print("Returning to the BBS ");
    saveDatabase(table, saveMarksOn(screen.con));
    screen.con.print("next");
    EXPECT_EQ(screen.row(0), "Returning to the BBS . . .");
    EXPECT_EQ(screen.row(1), "");
    EXPECT_EQ(screen.row(2), "next");
    EXPECT_EQ(readFile(DatabaseFileName).substr(0, 5), " 3 \r\n");
    // The caller sees the line before the save and each mark as it comes,
    // with no wait for a key in between.
    EXPECT_EQ(screen.timesDrawn("Returning to the BBS\n"), 1);
    EXPECT_EQ(screen.timesDrawn("Returning to the BBS . . .\n"), 1);
    EXPECT_EQ(screen.terminal.output().find("next"), std::string::npos);
}

// Another node saves between this run's load and its save.
TEST_F(ProfileTableTest, ASaveMergesIntoWhatAnotherNodeSavedMeanwhile) {
    writeFile(DatabaseFileName, databaseOf(" 3 ", numbered(3)));
    loadDatabase(table, "");
    table.remove(1);
    table[1].occupation = "Sailor";
    EXPECT_EQ(table.appendNewCaller("NEWBIE", installerDefaults()), 3);
    replaceFile(DatabaseFileName, databaseOf(" 4 ", {"CALLER1", "CALLER2", "CALLER3", "OTHER"}));

    const std::vector<int> newIndex = saveDatabase(table);
    ProfileTable now;
    loadDatabase(now, "");
    ASSERT_EQ(now.count(), 4);
    EXPECT_EQ(now[1].occupation, "Sailor");
    EXPECT_EQ(now[3].alias, "OTHER");
    EXPECT_EQ(now[4].alias, "NEWBIE");
    EXPECT_EQ(newIndex, (std::vector<int>{0, 1, 2, 4}));
    // The table is what was written, so saving it again adds nothing.
    EXPECT_EQ(table.count(), 4);
    const std::string written = readFile(DatabaseFileName);
    saveDatabase(table);
    EXPECT_EQ(readFile(DatabaseFileName), written);
}

// A profile the run never looked at is as loaded: another node's change
// to it is kept, and so is this run's change to a profile next to it.
TEST_F(ProfileTableTest, ProfilesNeverLookedAtTakeTheOtherNodesChanges) {
    writeFile(DatabaseFileName, databaseOf(" 3 ", numbered(3)));
    loadDatabase(table, "CALLER1");
    table[1].occupation = "Sailor";
    std::string other = databaseOf(" 3 ", numbered(3));
    other.replace(other.rfind("\r\nx7\r\n") + 2, 2, "Welder");
    replaceFile(DatabaseFileName, other);

    saveDatabase(table);
    ProfileTable now;
    loadDatabase(now, "");
    ASSERT_EQ(now.count(), 3);
    EXPECT_EQ(now[1].occupation, "Sailor");
    EXPECT_EQ(now[2], table[2]);
    EXPECT_EQ(now[3].occupation, "Welder");
}

// Whoever holds a profile of the table holds it still after a save or a
// load, with what was written or read.
TEST_F(ProfileTableTest, AProfileHeldStaysTheTablesAcrossSaveAndLoad) {
    writeFile(DatabaseFileName, databaseOf(" 2 ", numbered(2)));
    loadDatabase(table, "");
    const ProfileRecord& first = table[1];
    ProfileRecord& second = table[2];
    second.occupation = "Sailor";
    std::string other = databaseOf(" 2 ", numbered(2));
    other.replace(other.rfind("\r\nx1\r\n") + 2, 2, "Jo Smith");
    replaceFile(DatabaseFileName, other);

    saveDatabase(table);
    EXPECT_EQ(&table[1], &first);
    EXPECT_EQ(&table[2], &second);
    EXPECT_EQ(second.realName, "Jo Smith");
    EXPECT_EQ(second.occupation, "Sailor");

    replaceFile(DatabaseFileName, databaseOf(" 2 ", {"ROVER", "CALLER2"}));
    EXPECT_EQ(loadDatabase(table, "ROVER"), 1);
    EXPECT_EQ(&table[1], &first);
    EXPECT_EQ(&table[2], &second);
    EXPECT_EQ(first.alias, "ROVER");
    EXPECT_EQ(second.occupation, "x7");
}

TEST_F(ProfileTableTest, AMergeThatCannotBeWrittenLeavesTheOthersFile) {
    writeFile(DatabaseFileName, databaseOf(" 99 ", numbered(99)));
    loadDatabase(table, "");
    EXPECT_EQ(table.appendNewCaller("NEWBIE", installerDefaults()), 100);
    const struct {
        std::string fileNow;
        int code;
    } cases[] = {
        {databaseOf(" 100 ", numbered(100)), ErrSubscriptOutOfRange},  // NEWBIE would be the 101st
        {databaseOf(" 5 ", numbered(4)), ErrInputPastEnd},
        {databaseOf(" 101 ", numbered(101)), ErrSubscriptOutOfRange},
    };
    for (const auto& c : cases) {
        replaceFile(DatabaseFileName, c.fileNow);
        EXPECT_EQ(failureCode([&] { saveDatabase(table); }), c.code);
        EXPECT_EQ(readFile(DatabaseFileName), c.fileNow);
        // No temporary file was begun: the file and the lock file alone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
    }
}

}  // namespace
}  // namespace tavoril
