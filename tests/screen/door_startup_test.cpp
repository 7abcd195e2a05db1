// Start-up of a visit: whose profile it is, whether a record is made, who
// has SYSOP rights, the restart after an upgrade, the import switch, and
// the failures that end the door before anything is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door_files.hpp"
#include "new_caller_profile.hpp"
#include "profile_record_print.hpp"

namespace tavoril::test {
namespace {

// Checks what a visit's start-up decides from the command tail, the configuration, the drop file
// and the profile database. One table of cases calls prepareVisit directly and compares the
// resulting profile table and session state; a second table spoils a file, runs the door on a
// scripted screen and expects a failure code. DoorFiles has to be set up first, because the
// start-up reads what it wrote, and a folder snapshot taken before the run shows whether anything
// was written. The restart tests call handOverAfterUpgrade before prepareVisit, and the import
// test types the password into a full run.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> aliases;
    std::string sysopPassword;
    std::string securityLevel;
    int count;
    int own;
    bool sysopMode;
    std::string newAlias;  // the alias of the record made, "" when none is
    int viewed = -1;       // the profile the viewer opens on; -1: his own
};

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, FindsOrMakesTheCallersProfileAndDecidesHisRights) {
    const StartCase& c = GetParam();
    const std::vector<ProfileRecord> stored = sampleProfiles(c.aliases);
    DoorFiles files(stored, {.sysopPassword = c.sysopPassword}, c.securityLevel);
    const auto before = folderContents();

    PreparedVisit visit(c.arguments);
    ASSERT_TRUE(prepareVisit(visit.run));
    const SessionState& state = visit.run.state;
    const ProfileTable& table = visit.run.table;

    EXPECT_EQ(table.count(), c.count);
    EXPECT_EQ(state.currentUserIndex, c.own);
    EXPECT_EQ(state.viewedIndex, c.viewed < 0 ? c.own : c.viewed);
    EXPECT_EQ(state.sysopMode, c.sysopMode);
    EXPECT_EQ(state.callerFound,
              std::find(c.aliases.begin(), c.aliases.end(), state.lookupAlias) != c.aliases.end());
    for (int i = 1; i <= static_cast<int>(stored.size()); ++i) EXPECT_EQ(table[i], stored[i - 1]);
    if (!c.newAlias.empty()) {
        EXPECT_EQ(table[c.count], newCallerProfile(c.newAlias, "< UNDISCLOSED >"));
    }
    // The visit has the new record; the file gets it only when he leaves.
    EXPECT_EQ(folderContents(), before);
}

// ROVER stands in the middle so that owning him (2) cannot be mistaken for falling back on the
// last profile (3).
const std::vector<std::string> Three = {"ALPHA", "ROVER", "ZULU"};

// After the name, a row gives the arguments, stored aliases, password, security level, then the
// expected count, own index, rights and new alias. Arguments are joined with blanks: JOHN, Q. and
// PUBLIC find "JOHN Q. PUBLIC" at 2. Rights come from an exact password match or a level of
// exactly "254" or "255"; a blank before or after the level loses them. An empty password with an
// empty tail gives no rights and own index 0, but at level 254 the same caller owns 3. The names
// become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUp,
    ::testing::Values(
        StartCase{"KnownAlias", {"ROVER"}, Three, "QZMB", "30", 3, 2, false, ""},
        StartCase{"AliasTwiceOwnsTheLater", {"ROVER"}, {"ROVER", "BETA", "ROVER", "ZULU"}, "QZMB",
                  "30", 4, 3, false, ""},
        StartCase{"AliasInAnotherCaseIsANewCaller", {"rover"}, Three, "QZMB", "30", 4, 4, false,
                  "rover"},
        StartCase{"NewCallerGetsTheNextSlot", {"NEWBIE"}, Three, "QZMB", "30", 4, 4, false,
                  "NEWBIE"},
        StartCase{"TailOfSeveralWords", {"JOHN", "Q.", "PUBLIC"}, {"ALPHA", "JOHN Q. PUBLIC"},
                  "QZMB", "30", 2, 2, false, ""},
        StartCase{"LowerCaseConfigIsAnAlias", {"/config"}, Three, "QZMB", "30", 4, 4, false,
                  "/config"},
        StartCase{"PasswordMakesNoRecordAndOwnsTheLast", {"QZMB"}, Three, "QZMB", "30", 3, 3, true,
                  ""},
        StartCase{"PasswordThatIsAlsoAnAlias", {"QZMB"}, {"ALPHA", "QZMB", "ZULU"}, "QZMB", "30", 3,
                  2, true, ""},
        // A caller who registered the password as his name (line 10) on
        // the board, in any case, is only that caller.
        StartCase{"PasswordThatIsTheCallersName", {"John", "Smith"}, Three, "John Smith", "30", 4, 4,
                  false, "John Smith"},
        StartCase{"PasswordThatIsTheCallersNameInCapitals", {"JOHN SMITH"}, Three, "JOHN SMITH", "30",
                  4, 4, false, "JOHN SMITH"},
        StartCase{"PasswordInAnotherCaseIsAnAlias", {"qzmb"}, Three, "QZMB", "30", 4, 4, false,
                  "qzmb"},
        StartCase{"TailWithATrailingBlankIsNotThePassword", {"QZMB "}, Three, "QZMB", "30", 4, 4,
                  false, "QZMB "},
        StartCase{"PasswordWithATrailingBlank", {"QZMB "}, Three, "QZMB ", "30", 3, 3, true, ""},
        StartCase{"EmptyTailMakesNoRecordAndOwnsNone", {}, Three, "QZMB", "30", 3, 0, false, "", 3},
        StartCase{"Level255", {"ROVER"}, Three, "QZMB", "255", 3, 2, true, ""},
        StartCase{"Level254", {"ROVER"}, Three, "QZMB", "254", 3, 2, true, ""},
        StartCase{"Level255WithALeadingBlank", {"ROVER"}, Three, "QZMB", " 255", 3, 2, false, ""},
        StartCase{"Level255WithATrailingBlank", {"ROVER"}, Three, "QZMB", "255 ", 3, 2, false, ""},
        StartCase{"Level100", {"ROVER"}, Three, "QZMB", "100", 3, 2, false, ""},
        StartCase{"NewCallerAtLevel255", {"NEWBIE"}, Three, "QZMB", "255", 4, 4, true, "NEWBIE"},
        StartCase{"EmptyPasswordEmptyTailGivesNoRights", {}, Three, "", "30", 3, 0, false, "", 3},
        StartCase{"EmptyPasswordEmptyTailAtLevel254", {}, Three, "", "254", 3, 3, true, ""},
        StartCase{"EmptyPasswordKnownAlias", {"ROVER"}, Three, "", "30", 3, 2, false, ""},
        StartCase{"EmptyDatabasePassword", {"QZMB"}, {}, "QZMB", "30", 0, 0, true, ""},
        StartCase{"EmptyDatabaseNewCaller", {"NEWBIE"}, {}, "QZMB", "30", 1, 1, false, "NEWBIE"}),
    [](const auto& test) { return std::string(test.param.name); });

// A drop file of 36 lines that names the caller by line 10 and line 36, at
// level 30.
std::string namingDropFile(const std::string& lineTen, const std::string& lineThirtySix) {
    std::string bytes;
    for (int n = 1; n <= 36; ++n)
        bytes += (n == 10 ? lineTen : n == 15 ? "30" : n == 36 ? lineThirtySix : "X") + "\r\n";
    return bytes;
}

struct NamedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string sysopPassword;  // as line 7 of TAVORIL.CFG holds it
    std::string lineTen, lineThirtySix;
    bool sysopMode;
    int count;  // 4 where the caller's own record is made
};

void PrintTo(const NamedCase& c, std::ostream* out) { *out << c.name; }

class StartUpNamedByThePassword : public ::testing::TestWithParam<NamedCase> {};

// The password is one text wherever it is written or typed; a caller the
// drop file names by it, padded or re-cased in any of the three places, is
// only that caller and gets his own record.
TEST_P(StartUpNamedByThePassword, DecidesTheRightsAndTheRecord) {
    const NamedCase& c = GetParam();
    DoorFiles files(sampleProfiles(Three), {.sysopPassword = c.sysopPassword});
    writeFile("DOOR.SYS", namingDropFile(c.lineTen, c.lineThirtySix));
    PreparedVisit visit(c.arguments);
    ASSERT_TRUE(prepareVisit(visit.run));
    EXPECT_EQ(visit.run.state.sysopMode, c.sysopMode);
    EXPECT_EQ(visit.run.table.count(), c.count);
    if (c.count == 4) {
        EXPECT_EQ(visit.run.table[4].alias, visit.run.state.lookupAlias);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUpNamedByThePassword,
    ::testing::Values(
        NamedCase{"PasswordBesideOtherNames", {"QZMB"}, "QZMB", "John Smith", "ROVER", true, 3},
        // tavoril-node passes line 36 as it stands; the door drops the
        // tail's leading blanks.
        NamedCase{"AliasLinePaddedInFront", {" QZMB"}, "QZMB", "John Smith", " QZMB", false, 4},
        NamedCase{"AliasLinePaddedBehind", {"QZMB"}, "QZMB", "John Smith", "QZMB ", false, 4},
        NamedCase{"NameLinePaddedAndInAnotherCase", {"QZMB"}, "QZMB", "  qzmb  ", "ROVER", false, 4},
        NamedCase{"AliasLineInAnotherCase", {"QZMB"}, "QZMB", "John Smith", "Qzmb", false, 4},
        // Boards keep or drop what shows as a blank at a name's ends (a tab,
        // VT, FF, CR, NUL, the no-break space 255 or U+00A0) as they like.
        NamedCase{"AliasLineEndsInATab", {"QZMB"}, "QZMB", "John Smith", "QZMB\t", false, 4},
        NamedCase{"AliasLineOpensWithVtAndFf", {"QZMB"}, "QZMB", "John Smith", "\v\fQZMB", false, 4},
        NamedCase{"AliasLineEndsInACrAndANul", {"QZMB"}, "QZMB", "John Smith", std::string("QZMB\r\0", 6), false, 4},
        NamedCase{"NameLineEndsInANoBreakSpace", {"QZMB"}, "QZMB", "\xFFQZMB\xFF", "ROVER", false, 4},
        NamedCase{"NameLineEndsInAUtf8NoBreakSpace", {"QZMB"}, "QZMB", "QZMB\xC2\xA0", "ROVER", false, 4},
        NamedCase{"EmptyAliasLineNamesNobody", {"QZMB"}, "QZMB", "John Smith", "", true, 3},
        NamedCase{"EmptyPasswordEmptyTailEmptyAliasLine", {}, "", "John Smith", "", false, 3},
        NamedCase{"EmptyPasswordEmptyTailNamedCaller", {}, "", "John Smith", "ROVER", false, 3},
        // é as 130 and as UTF-8 (C3 A9), É as UTF-8 (C3 89).
        NamedCase{"Utf8TailForACodePagePassword", {"Caf\xc3\xa9"}, "Caf\x82", "John Smith", "ROVER", true, 3},
        NamedCase{"CodePageTailForAUtf8Password", {"Caf\x82"}, "Caf\xc3\xa9", "John Smith", "ROVER", true, 3},
        NamedCase{"Utf8TailThatTheAliasLineNames", {"Caf\xc3\xa9"}, "Caf\x82", "John Smith", "caf\x82",
                  false, 4},
        NamedCase{"Utf8AliasLineThatNamesTheTail", {"Caf\x82"}, "Caf\x82", "John Smith", "CAF\xc3\x89 ",
                  false, 4},
        NamedCase{"PasswordInAnotherCaseIsNoPassword", {"caf\xc3\xa9"}, "Caf\x82", "John Smith", "ROVER",
                  false, 4}),
    [](const auto& test) { return std::string(test.param.name); });

// The folder holds none of the door's files, so the run ends with 53, the code the ConfigMissing
// row expects too. What is on the screen by then must have been drawn before the first read.
TEST(StartUpScreen, ShowsTheHeaderAndStandByBeforeReadingAnyFile) {
    TempDir dir;
    ScreenRun screen({"ROVER"});
    EXPECT_EQ(doorFailure(screen), 53);
    EXPECT_EQ(screen.row(0), "Tavoril 1.0a");
    EXPECT_TRUE(screen.rowShows(0, {{14, "Tavoril 1.0a"}}));
    EXPECT_TRUE(screen.rowShows(1, {{14, "Profiles of the callers of this BBS"}}));
    EXPECT_EQ(screen.row(2), HeaderRule);
    EXPECT_TRUE(screen.rowShows(2, {{4, HeaderRule}}));
    EXPECT_EQ(screen.row(3), "");
    EXPECT_EQ(screen.row(4), "Please stand by . . .");
    EXPECT_TRUE(screen.rowShows(4, {{2, "Please stand by . . ."}}));
}

TEST(StartUpScreen, TheYearIsTheLastFourCharactersOfTheDate) {
    DoorFiles files(sampleProfiles({"ROVER"}));
    ScreenRun screen({"ROVER"}, "02-29-1996");
    // The last four characters of "02-29-1996" give 1996, which a float holds exactly, so
    // comparing for equality is sound.
    EXPECT_EQ(initialSessionState(screen.con).currentYear, 1996.0f);
}

TEST(StartUpRestart, AfterAnUpgradeTheVisitRunsAsSysopOnTheNewFiles) {
    DoorFiles files(sampleProfiles(Three), {.sysopPassword = "N3WPW"});
    PreparedVisit visit({"/0.8 UPGRADE"});
    visit.run.state.currentUserIndex = 7;
    handOverAfterUpgrade(visit.run.state, "N3WPW");
    ASSERT_TRUE(prepareVisit(visit.run));
    EXPECT_EQ(visit.run.state.lookupAlias, "/0.8 UPGRADE");
    EXPECT_EQ(visit.run.state.commandTail, "N3WPW");
    EXPECT_TRUE(visit.run.state.sysopMode);
    EXPECT_EQ(visit.run.table.count(), 3);
    EXPECT_EQ(visit.run.state.currentUserIndex, 3);
    EXPECT_EQ(visit.run.state.viewedIndex, 3);
}

TEST(StartUpRestart, TheUpgradeFromVersion08OpensTheViewerAsSysopWithoutANewHeader) {
    DoorFiles files(sampleProfiles(Three));
    // Replaces the configuration DoorFiles wrote with one of seven lines that ends at the
    // password. The current form has nine, and eight are already too few for a normal start.
    writeFile("TAVORIL.CFG", crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                        "High School Graduate", " ", "SYSOP", "OLDPW"}));
    ScreenRun screen({"/0.8 UPGRADE"});
    // The first Enter ends the password. The second is used up before the viewer waits for a key,
    // because Enter there means Edit and row 0 still shows View Profiles.
    screen.type("OLDPW\r\r");
    EXPECT_EQ(doorFailure(screen), 0);
    EXPECT_EQ(screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(screen.row(2), "User: ZULU");
    EXPECT_EQ(screen.row(22),
              "Scroll: [ & ] | List: L | Exit: <ESC> or X | Edit: < ENTER > | Delete: D");
    // Once after the password, and not again at the restart.
    const std::string& out = screen.terminal.output();
    const auto afterPassword = out.find("Please stand by", out.find("Enter the SYSOP password:"));
    // Without this check the comparison below would also pass if the text never appeared, as both
    // searches would return npos. With it, first match after the prompt equal to last match
    // overall means exactly one.
    ASSERT_NE(afterPassword, std::string::npos);
    EXPECT_EQ(afterPassword, out.rfind("Please stand by"));
}

// The hand-over is the SYSOP's own restart: it keeps his rights even where
// the password written is empty, which no command tail can use.
TEST(StartUpRestart, AnEmptyPasswordWrittenByTheUpgradeStillRestartsAsSysop) {
    DoorFiles files(sampleProfiles(Three), {.sysopPassword = ""});
    PreparedVisit visit({"/0.4 UPGRADE"});
    handOverAfterUpgrade(visit.run.state, "");
    ASSERT_TRUE(prepareVisit(visit.run));
    EXPECT_TRUE(visit.run.state.sysopMode);
    EXPECT_EQ(visit.run.table.count(), 3);
    EXPECT_EQ(visit.run.state.currentUserIndex, 3);
}

TEST(StartUpImport, ImportInAnyCaseRunsBeforeTheDropFileIsRead) {
    for (const char* tail : {"/import", "/IMPORT", "/Import"}) {
        // Set up afresh for each spelling, so the count starts at 3 again and one import always
        // makes it 4.
        DoorFiles files(sampleProfiles(Three));
        // An ordinary start without DOOR.SYS ends with 53, so a result of 0 shows that the import
        // did not need it.
        std::filesystem::remove("DOOR.SYS");
        writeFile("NEWUSER.DAT", crlfLines({"ALIAS", "IMPORTED", "END"}));
        ScreenRun screen({tail});
        screen.type("QZMB\r");
        EXPECT_EQ(doorFailure(screen), 0) << tail;
        const std::string saved = readFile("TAVUSERS.DAT");
        // The count line is exactly five characters: blank, digit, blank, CR, LF. The alias below
        // is searched with its line ends, so it has to be a whole line.
        EXPECT_EQ(saved.substr(0, 5), " 4 \r\n") << tail;
        EXPECT_NE(saved.find("\r\nIMPORTED\r\n"), std::string::npos) << tail;
    }
}

struct FailureCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)();
    int code;
};

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, EndsTheDoorBeforeAnythingIsWritten) {
    const FailureCase& c = GetParam();
    DoorFiles files(sampleProfiles(Three));
    c.spoil();
    // Taken after the file is spoilt, so the spoiling itself does not count as a change.
    const auto before = folderContents();
    // NEWBIE is in none of the databases. That matters for the full table of 100, where an alias
    // already stored would start normally.
    ScreenRun screen({"NEWBIE"});
    EXPECT_EQ(doorFailure(screen), c.code);
    EXPECT_EQ(folderContents(), before);
}

std::vector<ProfileRecord> manyProfiles(int n) { return sampleProfiles(numberedAliases(n)); }

// In this table 53 stands for a file that is not there, 76 for a folder that is not there, 62 for
// a file that ends too early, and 9 for a profile count or slot outside the table, such as -1 or
// 101.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUpFailure,
    ::testing::Values(
        FailureCase{"ConfigMissing", [] { std::filesystem::remove("TAVORIL.CFG"); }, 53},
        FailureCase{"ConfigOfEightLines",
                    [] {
                        writeFile("TAVORIL.CFG",
                                  crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                             "High School Graduate", " ", "SYSOP", "QZMB", "NO"}));
                    },
                    62},
        FailureCase{"DropFileMissing", [] { std::filesystem::remove("DOOR.SYS"); }, 53},
        FailureCase{"DropFileFolderMissing",
                    [] { writeFile("TAVORIL.CFG", configBytes({.dropFilePath = "NODE9/DOOR.SYS"})); },
                    76},
        FailureCase{"DropFileOfFourteenLines",
                    [] {
                        writeFile("DOOR.SYS", crlfLines({"COM1:", "57600", "8", "1", "57600", "Y",
                                                         "Y", "Y", "Y", "John Smith", "Springfield",
                                                         "555", "555", "NOPE"}));
                    },
                    62},
        FailureCase{"DatabaseMissing", [] { std::filesystem::remove("TAVUSERS.DAT"); }, 53},
        FailureCase{"DatabaseShorterThanItsCount",
                    [] {
                        // Dropping the first three characters, " 3 ", and putting " 4 " in front
                        // keeps the rest intact. The count then promises 72 lines of profiles
                        // where 54 follow.
                        std::string bytes = databaseBytes(sampleProfiles(Three));
                        writeFile("TAVUSERS.DAT", " 4 " + bytes.substr(3));
                    },
                    62},
        FailureCase{"DatabaseOf101Profiles",
                    [] { writeFile("TAVUSERS.DAT", databaseBytes(manyProfiles(101))); }, 9},
        FailureCase{"DatabaseCountBelowZero",
                    [] { writeFile("TAVUSERS.DAT", " -1 \r\n"); }, 9},
        FailureCase{"NewCallerOnAFullTable",
                    [] { writeFile("TAVUSERS.DAT", databaseBytes(manyProfiles(100))); }, 9}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StartUpFailure, AKnownCallerStillStartsOnAFullTable) {
    DoorFiles files(manyProfiles(100));
    PreparedVisit visit({"ALIAS100"});
    ASSERT_TRUE(prepareVisit(visit.run));
    EXPECT_EQ(visit.run.table.count(), 100);
    EXPECT_EQ(visit.run.state.currentUserIndex, 100);
}

}  // namespace
}  // namespace tavoril::test
