// /import: NEWUSER.DAT merged into TAVUSERS.DAT, its progress lines, the
// keyword rules, updates against inserts, the cuts and defaults of new
// profiles, and the limits that end the run with the database untouched.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/import.hpp"
#include "admin_fixtures.hpp"
#include "file_stamp.hpp"
#include "data/door_config.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_table.hpp"
#include "profile_record_print.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

using ::testing::Contains;

// Each default has a text that can be recognised in an imported profile. The occupation is a
// single blank, not an empty string, and must arrive as that blank.
DoorConfig configured() {
    DoorConfig config;
    config.dropFilePath = "DOOR.SYS";
    config.defaultBirthday = "< UNDISCLOSED >";
    config.defaultGender = "< UNDISCLOSED >";
    config.defaultEducation = "High School Graduate";
    config.defaultOccupation = " ";
    config.sysopRealName = "SYSOP";
    config.sysopPassword = "QZMB";
    config.usersAllowedToDelete = "NO";
    return config;
}

std::vector<std::string> storedProfile(const std::string& alias) {
    // Eight field lines in file order (alias, real name, birthday, gender, education, e-mail, web
    // address, occupation) come before the description, which makes 18 lines a profile. Most
    // values contain the alias, so a mix-up between profiles shows.
    std::vector<std::string> lines = {alias,       "Real " + alias, "June 1, 1980", "Female",
                                      "Some College", alias + "@example.org", "< NONE >", "Pilot"};
    for (int i = 1; i <= DescriptionLines; ++i) lines.push_back("About " + alias + " " + std::to_string(i));
    return lines;
}

// The record that loads from storedProfile(alias).
ProfileRecord storedRecord(const std::string& alias) {
    ProfileRecord record;
    const std::vector<std::string> lines = storedProfile(alias);
    for (std::size_t i = 0; i < ProfileLines; ++i) *profileLines(record)[i] = lines[i];
    return record;
}

std::string database(const std::vector<std::string>& aliases) {
    // The count line has a blank on both sides of the number: two aliases give " 2 " and then 36
    // profile lines.
    std::vector<std::string> lines = {" " + std::to_string(aliases.size()) + " "};
    for (const auto& alias : aliases) {
        const auto profile = storedProfile(alias);
        lines.insert(lines.end(), profile.begin(), profile.end());
    }
    return joinCrlf(lines);
}

std::vector<std::string> callers(int n) {
    std::vector<std::string> aliases;
    for (int i = 1; i <= n; ++i) aliases.push_back("CALLER" + std::to_string(i));
    return aliases;
}

// The screen text of a progress line: the text, then n marks.
std::string withMarks(std::string text, int n) {
    // The blank after the last mark is trimmed because screen rows are compared without trailing
    // blanks: "Reading database . . . " with one mark becomes "Reading database . . . .".
    for (int i = 0; i < n; ++i) text += ". ";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Start-up leaves colour 2 and prints nothing the import clears.
bool importWith(ScreenRun& s, const DoorConfig& config = configured()) {
    s.con.setColor(2);
    return s.run([&] { runImport(s.con, config); });
}

ProfileTable loaded() {
    ProfileTable table;
    // Reading back through the program's own loader lets the tests compare fields and also proves
    // that the written file can be loaded.
    loadDatabase(table, "");
    return table;
}

std::vector<std::string> aliasesOf(const ProfileTable& table) {
    std::vector<std::string> aliases;
    for (int i = 1; i <= table.count(); ++i) aliases.push_back(table[i].alias);
    return aliases;
}

TEST(ImportScreen, EveryEntryAnUpdate) {
    TempDir dir;
    const std::string before = database({"ROVER"});
    writeFile(DatabaseFileName, before);
    // The import puts the alias in capitals before it compares, so "rover" finds the stored ROVER.
    writeFile("NEWUSER.DAT", joinCrlf({"ALIAS", "rover", "END"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    // The marks follow the work done. Three lines in NEWUSER.DAT give 3 marks while reading and 4
    // while analyzing, one more than the lines; the database gives one mark for its single
    // profile, both when read and when written.
    expectRows(s, 0,
               {"", withMarks("Reading new user file . . . ", 3), "",
                withMarks("Analyzing file . . . ", 4), withMarks("Reading database . . . ", 1), "",
                "Checking for duplicate users . . .", "",
                "Update located . . . updating user profile . . .  .", "",
                "Checking for duplicate users . . . . No new users found.",
                withMarks("Writing file . . . ", 1), "", "", "Import complete.", ""});
    // Each pair is a screen row and the text that must begin it in colour 2.
    const std::pair<int, std::string> greenStarts[] = {
        {1, "Reading new user file"}, {3, "Analyzing file"}, {6, "Checking for duplicate users"},
        {8, "Update located"},        {10, "Checking for duplicate users"}, {11, "Writing file"},
        {14, "Import complete."}};
    for (const auto& [r, start] : greenStarts) EXPECT_TRUE(s.runShows(r, 0, {{2, start}}));
    EXPECT_EQ(readFile(DatabaseFileName), before) << "an entry with only an alias changes nothing";
}

// An import that changes nothing writes nothing: the file is not even
// made anew, though every mark shows.
TEST(ImportScreen, AnImportThatChangesNothingLeavesTheFileAsItWas) {
    for (const char* entries : {"", "ALIAS\r\nrover\r\nEMAIL\r\nROVER@example.org\r\nEND\r\n"}) {
        TempDir dir;
        writeFile(DatabaseFileName, database({"ROVER"}));
        writeFile("NEWUSER.DAT", entries);
        const FileStamp before = FileStamp::of(DatabaseFileName);
        ScreenRun s;
        ASSERT_TRUE(importWith(s));
        EXPECT_EQ(FileStamp::of(DatabaseFileName), before) << entries;
        EXPECT_FALSE(std::filesystem::exists(IdentitiesFileName)) << entries;
        EXPECT_THAT(s.rows(), Contains(withMarks("Writing file . . . ", 1))) << entries;
    }
}

// The matched entry stands first among three, so the two new ones have to move up a place in the
// list before they are inserted, and must keep their order.
TEST(ImportScreen, MatchedEntryMovesTheOthersDown) {
    TempDir dir;
    writeFile(DatabaseFileName, database({"ROVER"}));
    writeFile("NEWUSER.DAT",
              joinCrlf({"ALIAS", "rover", "END", "ALIAS", "a", "END", "ALIAS", "b", "END"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    // Nine input lines give 9 and 10 marks. Two inserts give 2, and the writing gives 3 for the
    // one stored profile plus the two new ones.
    expectRows(s, 0,
               {"", withMarks("Reading new user file . . . ", 9), "",
                withMarks("Analyzing file . . . ", 10), withMarks("Reading database . . . ", 1), "",
                "Checking for duplicate users . . .", "",
                "Update located . . . updating user profile . . .  . . .", "",
                withMarks("Checking for duplicate users . . . ", 3), "",
                withMarks("Inserting new users into database . . . ", 2),
                withMarks("Writing file . . . ", 3), "", "", "Import complete."});
    EXPECT_EQ(aliasesOf(loaded()), (std::vector<std::string>{"ROVER", "A", "B"}));
}

TEST(ImportScreen, NothingToImport) {
    TempDir dir;
    const std::string before = database({"SPOT"});
    writeFile(DatabaseFileName, before);
    // An empty file is not an error. The run passes through every heading, says "No new users
    // detected." instead of the "found" wording that follows an update, and writes the same
    // database again.
    writeFile("NEWUSER.DAT", "");
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    expectRows(s, 0,
               {"", "Reading new user file . . .", "", withMarks("Analyzing file . . . ", 1),
                withMarks("Reading database . . . ", 1), "", "Checking for duplicate users . . .",
                "", "Inserting new users into database . . .", "", "No new users detected.",
                withMarks("Writing file . . . ", 1), "", "", "Import complete."});
    EXPECT_EQ(readFile(DatabaseFileName), before);
}

TEST(ImportKeywords, AnyCaseWholeValuesAndCapitalsForNames) {
    TempDir dir;
    writeFile(DatabaseFileName, database({}));
    writeFile("NEWUSER.DAT",
              joinCrlf({"Prepared for the board by the SYSOP", "alias", "rover", "ALIAS ", "wrong",
                        "RealName", "Rex the Dog", "Birthday", "May 5, 1971", "gender", "male",
                        "Education", "  Obedience School  ", "eMail", "rover@example.com",
                        "occupation", "url", "http://rover.example/", "desc1", "First line",
                        "Desc10", "Tenth line", " END", "end"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    const ProfileTable table = loaded();
    ASSERT_EQ(table.count(), 1);
    ProfileRecord expected;
    expected.alias = "ROVER";
    expected.realName = "REX THE DOG";
    expected.birthday = "May 5, 1971";
    expected.gender = "Male";
    expected.education = "  Obedience School  ";
    expected.email = "rover@example.com";
    expected.webAddress = "http://rover.example/";
    expected.occupation = "url";  // a value is also tested as a keyword
    expected.description[0] = "First line";
    expected.description[9] = "Tenth line";
    EXPECT_EQ(table[1], expected);
}

TEST(ImportKeywords, EndAsAValueClosesTheProfileAndUnclosedOnesAreDropped) {
    TempDir dir;
    writeFile(DatabaseFileName, database({}));
    // The "end" after DESC1 is stored as text and closes FIRST as well. The third entry has no
    // END, and its last keyword has no value; it is dropped without ending the run in an error.
    writeFile("NEWUSER.DAT", joinCrlf({"ALIAS", "first", "DESC1", "end", "ALIAS", "second", "END",
                                       "ALIAS", "third", "REALNAME"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    const ProfileTable table = loaded();
    EXPECT_EQ(aliasesOf(table), (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(table[1].description[0], "end");
}

TEST(ImportKeywords, AnEntryWithoutAliasGetsEveryDefault) {
    TempDir dir;
    writeFile(DatabaseFileName, database({"SPOT"}));
    writeFile("NEWUSER.DAT", joinCrlf({"END"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    const ProfileTable table = loaded();
    ASSERT_EQ(table.count(), 2);
    ProfileRecord expected;
    expected.realName = "< CONFIDENTIAL >";
    expected.birthday = "< UNDISCLOSED >";
    expected.gender = "< UNDISCLOSED >";
    expected.education = "High School Graduate";
    expected.email = "< NONE >";
    expected.webAddress = "< NONE >";
    expected.occupation = " ";
    EXPECT_EQ(table[2], expected);
}

TEST(ImportMerge, UpdatesTakeWhatIsGivenAndInsertsAreCutAndConverted) {
    TempDir dir;
    writeFile(DatabaseFileName, database({"ROVER", "fido"}));
    const std::string sixty = repeat('r', 60);
    const std::string seventy = repeat('d', 70);
    writeFile("NEWUSER.DAT",
              joinCrlf({// updates ROVER: no cuts, no conversion, empty fields kept
                        "ALIAS", "rover", "REALNAME", sixty, "GENDER", "m", "DESC1", seventy,
                        "END",
                        // a stored alias in small letters is no match
                        "ALIAS", "fido", "REALNAME", sixty, "BIRTHDAY", repeat('b', 25), "GENDER",
                        "Female person", "EDUCATION", repeat('e', 50), "EMAIL", repeat('m', 45),
                        "URL", repeat('u', 41), "OCCUPATION", repeat('o', 41), "DESC2", seventy,
                        "END",
                        // a second update of ROVER, in file order
                        "ALIAS", "ROVER", "OCCUPATION", "Chief Barker", "END",
                        // any other gender becomes the default
                        "ALIAS", "newbie", "GENDER", "x", "END",
                        // entries are not compared with each other
                        "ALIAS", "dup", "END", "ALIAS", "Dup", "END"}));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    const ProfileTable table = loaded();
    EXPECT_EQ(aliasesOf(table),
              (std::vector<std::string>{"ROVER", "fido", "FIDO", "NEWBIE", "DUP", "DUP"}));

    ProfileRecord rover = storedRecord("ROVER");
    rover.realName = repeat('R', 60);
    rover.gender = "m";
    rover.description[0] = repeat('d', 65);
    rover.occupation = "Chief Barker";
    EXPECT_EQ(table[1], rover);

    ProfileRecord fido;
    fido.alias = "FIDO";
    fido.realName = repeat('R', 40);
    fido.birthday = repeat('b', 20);
    fido.gender = "Female";
    fido.education = repeat('e', 40);
    fido.email = repeat('m', 40);
    fido.webAddress = repeat('u', 40);
    fido.occupation = repeat('o', 40);
    fido.description[1] = repeat('d', 65);
    EXPECT_EQ(table[3], fido);

    EXPECT_EQ(table[4].gender, "< UNDISCLOSED >");
    EXPECT_EQ(table[2], storedRecord("fido")) << "the small-letter profile is untouched";
}

TEST(ImportMerge, DefaultGenderStartingWithALetterIsConvertedToo) {
    TempDir dir;
    writeFile(DatabaseFileName, database({}));
    writeFile("NEWUSER.DAT", joinCrlf({"ALIAS", "a", "END", "ALIAS", "b", "GENDER", "F", "END"}));
    DoorConfig config = configured();
    // The default is filled in before the gender is converted, so an entry without a gender takes
    // "mystery" and its m turns it into Male. The entry that gives F never sees the default.
    config.defaultGender = "mystery";
    ScreenRun s;
    ASSERT_TRUE(importWith(s, config));
    const ProfileTable table = loaded();
    EXPECT_EQ(table[1].gender, "Male");
    EXPECT_EQ(table[2].gender, "Female");
}

TEST(ImportMerge, SecondRunUpdatesWhatTheFirstAppended) {
    TempDir dir;
    writeFile(DatabaseFileName, database({"SPOT"}));
    writeFile("NEWUSER.DAT",
              joinCrlf({"ALIAS", "newbie", "GENDER", "m", "END", "ALIAS", "pup", "END"}));
    {
        // NEWUSER.DAT is left as it is between the two runs; what differs the second time is that
        // the database already holds NEWBIE and PUP.
        ScreenRun s;
        ASSERT_TRUE(importWith(s));
        const ProfileTable table = loaded();
        EXPECT_EQ(aliasesOf(table), (std::vector<std::string>{"SPOT", "NEWBIE", "PUP"}));
        EXPECT_EQ(table[2].gender, "Male");
    }
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    const ProfileTable table = loaded();
    EXPECT_EQ(aliasesOf(table), (std::vector<std::string>{"SPOT", "NEWBIE", "PUP"}));
    EXPECT_EQ(table[2].gender, "m") << "an update stores the gender as given";
    // withMarks trims the last blank, so the message has to bring its own before "No new users
    // found."
    EXPECT_THAT(s.rows(), Contains(withMarks("Checking for duplicate users . . . ", 1) +
                                   " No new users found."));
}

std::string lines(int n) {
    std::string bytes;
    // "filler" is no keyword, so these lines count towards the line limit without opening an
    // entry.
    for (int i = 0; i < n; ++i) bytes += "filler\r\n";
    return bytes;
}

std::string endLines(int n) {
    std::string bytes;
    // Each entry takes three lines, and the number in the alias keeps it from matching another
    // entry or a CALLER profile.
    for (int i = 0; i < n; ++i) bytes += "ALIAS\r\nnew" + std::to_string(i) + "\r\nEND\r\n";
    return bytes;
}

struct ImportFault {
    std::string name;
    std::vector<std::string> stored;  // aliases in TAVUSERS.DAT
    std::string newUsers;
    // The number that the failure must carry, not just the fact that the run failed.
    int error;
};

class ImportLimits : public ::testing::TestWithParam<ImportFault> {};

TEST_P(ImportLimits, EndWithTheDatabaseAsItWas) {
    const ImportFault& c = GetParam();
    TempDir dir;
    // The bytes are compared after the failure, so a limit that was noticed only after the
    // database had been rewritten would fail here.
    const std::string before = database(c.stored);
    writeFile(DatabaseFileName, before);
    writeFile("NEWUSER.DAT", c.newUsers);
    ScreenRun s;
    EXPECT_EQ(failureOf(s, [&] { runImport(s.con, configured()); }), c.error);
    EXPECT_EQ(readFile(DatabaseFileName), before);
}

// Each case lies just past a limit. 95 stored profiles plus 6 new ones make 101 where 100 fit. An
// eleventh entry fails at its END, and also at its first field without any END. 5000 lines are
// already too many, since 4999 is the most that can be read.
INSTANTIATE_TEST_SUITE_P(
    Faults, ImportLimits,
    ::testing::Values(
        ImportFault{"NinetyFivePlusSix", callers(95), endLines(6), 9},
        ImportFault{"EleventhEnd", {}, endLines(10) + "END\r\n", 9},
        ImportFault{"KeywordAfterTenthEnd", {}, endLines(10) + "ALIAS\r\nlate\r\n", 9},
        ImportFault{"FiveThousandLines", {}, lines(5000), 9},
        ImportFault{"FiveThousandAndOneLines", {}, lines(5001), 9}),
    [](const ::testing::TestParamInfo<ImportFault>& test) { return test.param.name; });

TEST(ImportLimits, TenProfilesAndALastFullTableImport) {
    TempDir dir;
    writeFile(DatabaseFileName, database(callers(90)));
    writeFile("NEWUSER.DAT", endLines(10) + lines(4999 - 30));
    ScreenRun s;
    ASSERT_TRUE(importWith(s));
    EXPECT_EQ(loaded().count(), 100);
}

TEST(ImportFiles, MissingFilesEndTheRun) {
    TempDir dir;
    {
        writeFile(DatabaseFileName, database({"SPOT"}));
        ScreenRun s;
        // NEWUSER.DAT does not exist yet in this folder, so it is the missing file although the
        // database is there.
        EXPECT_EQ(failureOf(s, [&] { runImport(s.con, configured()); }), 53);
        EXPECT_EQ(s.row(1), "") << "nothing is printed before NEWUSER.DAT is open";
    }
    {
        std::filesystem::remove(DatabaseFileName);
        writeFile("NEWUSER.DAT", endLines(1));
        ScreenRun s;
        EXPECT_EQ(failureOf(s, [&] { runImport(s.con, configured()); }), 53);
        // The failed run must not leave an empty database behind in place of the missing one.
        EXPECT_FALSE(fileExists(DatabaseFileName));
    }
    // The count promises two profiles but the lines end after one. That gives 62, a different
    // number from the 53 of a missing file.
    const std::string shortFile = " 2 \r\n" + joinCrlf(storedProfile("SPOT"));
    writeFile(DatabaseFileName, shortFile);
    ScreenRun s;
    EXPECT_EQ(failureOf(s, [&] { runImport(s.con, configured()); }), 62);
    EXPECT_EQ(readFile(DatabaseFileName), shortFile);
}

// A profile's mark comes after its eight field lines, before its
// description, so a short database shows how far the reading got.
TEST(ImportFiles, ShortDatabaseShowsTheMarksOfWhatWasRead) {
    struct Case {
        // How many of the third profile's 18 lines the file holds.
        std::size_t linesOfThird;
        int marks;
    };
    // The values stand on both sides of the mark: 7 lines stop inside the fields and leave 2
    // marks, 8 lines complete them and give the third. 17 lines lack just the last description
    // line, and the run still fails.
    for (const Case c : {Case{0, 2}, Case{7, 2}, Case{8, 3}, Case{17, 3}}) {
        TempDir dir;
        std::vector<std::string> lines = {" 3 "};
        for (const char* alias : {"SPOT", "ROVER"}) {
            const auto profile = storedProfile(alias);
            lines.insert(lines.end(), profile.begin(), profile.end());
        }
        const auto third = storedProfile("REX");
        lines.insert(lines.end(), third.begin(),
                     third.begin() + static_cast<std::ptrdiff_t>(c.linesOfThird));
        const std::string shortFile = joinCrlf(lines);
        writeFile(DatabaseFileName, shortFile);
        // With no new users the reading line has no marks and the analyzing line has one, so the
        // case changes the database line alone.
        writeFile("NEWUSER.DAT", "");
        ScreenRun s;
        s.con.setColor(2);
        EXPECT_EQ(failureOf(s, [&] { runImport(s.con, configured()); }), 62);
        expectRows(s, 0,
                   {"", "Reading new user file . . .", "", "Analyzing file . . . .",
                    withMarks("Reading database . . . ", c.marks), ""});
        EXPECT_EQ(readFile(DatabaseFileName), shortFile);
    }
}

}  // namespace
}  // namespace tavoril::test
