// Whole runs of the questionnaire against the in-memory caller: the silent
// end for a known alias, the failures before any screen, a new caller
// answered through to the save, and hang-ups along the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "run/failure.hpp"
#include "files/folder_lock.hpp"
#include "files/text_file.hpp"
#include "data/door_config.hpp"
#include "data/profile_table.hpp"
#include "join/questionnaire.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"
#include "welcome_rows.hpp"

namespace tavoril::test {
namespace {

using ::testing::Contains;
using ::testing::Each;

// The drop file is named without a folder, so it is looked for in the test's own temporary folder,
// where SetUp puts it.
const std::string Config = crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                      "High School Graduate", " ", "SYSOP", "QZMB", "NO", ""});

// Lines 10 and 15 are the ones that count; hosts write many more than 15.
const std::string DropFile =
    crlfLines({"COM0:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "Ray Rover", "Lakeside", "555",
               "555", "secret", "30", "999", "01-01-2026", "3600"});

// The names of the files in the current folder: no temporary is left behind.
std::set<std::string> filesHere() {
    // A set makes the comparison independent of the order in which the directory is listed.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}


// A stored profile, told apart from the others by its alias.
std::string storedProfile(const std::string& alias) {
    // Eight field lines come first and the description lines after them, the same order as in
    // answeredProfile.
    std::string lines = crlfLines({alias, "Real " + alias, "June 1, 1980", "Female",
                                   "Some College", alias + "@example.org", "< NONE >", "Pilot"});
    for (int i = 1; i <= DescriptionLines; ++i)
        lines += crlfLines({"About " + alias + ", line " + std::to_string(i)});
    return lines;
}

std::string storedProfiles(const std::vector<std::string>& aliases) {
    std::string bytes;
    for (const auto& alias : aliases) bytes += storedProfile(alias);
    return bytes;
}

std::string database(const std::vector<std::string>& aliases) {
    // The count always agrees with the profiles here. Tests that need a wrong count join countLine
    // and storedProfiles themselves.
    return countLine(static_cast<int>(aliases.size())) + storedProfiles(aliases);
}

std::vector<std::string> callers(int n) {
    std::vector<std::string> aliases;
    for (int i = 1; i <= n; ++i) aliases.push_back("CALLER" + std::to_string(i));
    return aliases;
}

// The screens of a new caller's questionnaire, in the order they come.
enum Stage : int {
    // A stage's value is also its index in Answers, so the two lists must keep the same order and
    // length. Finished is 11, one past the last set of answers.
    AtWelcome,
    AtEmail,
    AtWeb,
    AtBirthday,
    AtGender,
    AtEducation,
    AtOccupation,
    AtDescription,
    AtDescriptionView,
    AtReview,
    AtClosing,
    Finished,
};

// What a caller types at each screen, one chunk per answer.
const std::vector<std::vector<std::string>> Answers = {
    {"y\r"},
    {"y\r", "ray@example.org\r", "y\r"},
    {"y\r", "http://rover.example.org/\r", "y\r"},
    {"5\r", "5\r", "71\r", "y\r"},
    {"m\r", "y\r"},
    {"Some College\r", "y\r"},
    {"Welder\r", "y\r"},
    {"Kites, old radios and long walks.\r", "\r", "  Two blanks lead this one.\r", "\r", "\r",
     "\r", "\r", "\r", "\r", "Line ten.\r", "y\r"},
    {"0\r"},
    {"X"},
    {"\r"},
};

// The profile those answers make, as the file stores it.
std::string answeredProfile(const std::string& alias) {
    return crlfLines({alias, "Ray Rover", "May 5, 1971", "Male", "Some College",
                      "ray@example.org", "http://rover.example.org/", "Welder",
                      "Kites, old radios and long walks.", "", "  Two blanks lead this one.", "",
                      "", "", "", "", "", "Line ten."});
}

void typeUntil(ScreenRun& screen, Stage stage) {
    // Types the answers to the screens before the given one and none to that screen itself:
    // AtEmail types just the welcome's "y", and the run then stops at the e-mail question.
    for (int i = 0; i < stage; ++i)
        for (const auto& chunk : Answers[i]) screen.type(chunk);
}

bool runJoin(ScreenRun& screen) {
    // True means that the questionnaire ended by itself, false that the caller's keys ran out
    // while it was waiting for one, which stands for a hang-up.
    return screen.run([&] { runQuestionnaire(screen.con); });
}

// The error number a run ends with; 0 when it ends without one.
int failureOf(ScreenRun& screen) {
    try {
        runJoin(screen);
    } catch (const ProgramFailure& failure) {
        TextFile::abandonAll();
        // Sends on what the console still holds, so that text printed before the failure cannot
        // escape the check that nothing was shown.
        screen.con.flush();
        return failure.code();
    }
    // A hang-up also gives 0, since the result of runJoin is not looked at.
    return 0;
}

// Each case's name names its test.
// Test cases print as their names.
template <class Case>
    requires requires(const Case& c) { c.name; }
// GoogleTest finds this function through the namespace of the case types. The constraint limits it
// to types that have a name member, so other values keep their normal printing.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique within a suite, which is why the cases are called "TwoWords" and not "Two
        // words".
        return param.param.name;
    }
};

class QuestionnaireTest : public ::testing::Test {
protected:
    // The folder member is constructed with the fixture, before SetUp runs, so both files land in
    // the temporary folder. The database is left to each test.
    void SetUp() override {
        writeFile(ConfigFileName, Config);
        writeFile("DOOR.SYS", DropFile);
    }

    // Nothing reached the caller: no text, not even a cleared screen.
    static void expectNothingShown(const ScreenRun& screen) {
        // The raw output is checked as well as the rows, because a sequence that clears the screen
        // would leave every row empty.
        EXPECT_EQ(screen.terminal.output(), "");
        EXPECT_THAT(screen.rows(), Each(""));
    }

    TempDir dir;
};

TEST_F(QuestionnaireTest, KnownAliasEndsAtOnceShowingAndWritingNothing) {
    const std::string stored = database(callers(10));
    writeFile(DatabaseFileName, stored);
    // No keys are typed. A question would therefore end the run in false, while a known caller
    // gets true.
    ScreenRun screen({"CALLER3"});

    EXPECT_TRUE(runJoin(screen));
    expectNothingShown(screen);
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

TEST_F(QuestionnaireTest, ProfilesAfterTheMatchAreNotRead) {
    // The count promises ten profiles but the file ends after the third:
    // reading on past the match would fail.
    const std::string stored = countLine(10) + storedProfiles(callers(3));
    // The whole run must succeed on this file, although a caller who is not among the first three
    // would make it fail as too short.
    writeFile(DatabaseFileName, stored);
    ScreenRun screen({"CALLER3"});

    EXPECT_TRUE(runJoin(screen));
    expectNothingShown(screen);
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

TEST_F(QuestionnaireTest, ACallerInAFullTableIsStillKnown) {
    const std::string stored = database(callers(MaxProfiles));
    writeFile(DatabaseFileName, stored);
    // CALLER100 is the last of the MaxProfiles stored. The lookup has to come before the check for
    // a free place, or a known caller would get the failure meant for a new one.
    ScreenRun screen({"CALLER100"});

    EXPECT_TRUE(runJoin(screen));
    expectNothingShown(screen);
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

struct LookupCase {
    const char* name;
    std::vector<std::string> stored;
    // The words of the command line, which the questionnaire joins with blanks into one alias.
    std::vector<std::string> arguments;
    bool known;
    std::string newAlias;  // when not known
};

class QuestionnaireLookupTest : public QuestionnaireTest,
                                public ::testing::WithParamInterface<LookupCase> {};

TEST_P(QuestionnaireLookupTest, OnlyTheExactTailIsAKnownAlias) {
    const LookupCase& c = GetParam();
    writeFile(DatabaseFileName, database(c.stored));
    ScreenRun screen(c.arguments);
    // The answers are typed for known aliases too, so an empty screen there means that nothing was
    // asked, not that the keys had run out.
    typeUntil(screen, Finished);

    EXPECT_TRUE(runJoin(screen));
    if (c.known) {
        expectNothingShown(screen);
        EXPECT_EQ(readFile(DatabaseFileName), database(c.stored));
    } else {
        // A new alias raises the count by one and is appended exactly as it was given, in its own
        // case and with its trailing blank.
        EXPECT_EQ(readFile(DatabaseFileName),
                  countLine(static_cast<int>(c.stored.size()) + 1) + storedProfiles(c.stored) +
                      answeredProfile(c.newAlias));
    }
}

// Leading blanks are dropped but a trailing blank counts, and so does the case of letters. {"RED",
// "ROVER"} becomes "RED ROVER". An empty tail is an alias like any other: new in one case and
// known in the next, where a profile with an empty alias is stored. "/config" is taken as an alias
// too.
INSTANTIATE_TEST_SUITE_P(
    Tails, QuestionnaireLookupTest,
    ::testing::Values(LookupCase{"Same", {"ALPHA", "ROVER"}, {"ROVER"}, true, ""},
                      LookupCase{"LeadingBlanksDropped", {"ROVER"}, {"  ROVER"}, true, ""},
                      LookupCase{"OtherCase", {"ROVER"}, {"rover"}, false, "rover"},
                      LookupCase{"TrailingBlank", {"ROVER"}, {"ROVER "}, false, "ROVER "},
                      LookupCase{"TwoWords", {"ROVER"}, {"RED", "ROVER"}, false, "RED ROVER"},
                      LookupCase{"EmptyTail", {"ROVER"}, {}, false, ""},
                      LookupCase{"EmptyTailStored", {"ROVER", ""}, {}, true, ""},
                      LookupCase{"Slash", {"ROVER"}, {"/config"}, false, "/config"}),
    CaseName());

struct CountCase {
    const char* name;
    // The number of profiles stored before the run.
    int stored;
    std::string surplus;  // lines past the counted profiles
};

class QuestionnaireCountTest : public QuestionnaireTest,
                               public ::testing::WithParamInterface<CountCase> {};

TEST_P(QuestionnaireCountTest, TheNewProfileIsSavedLastBehindTheOthersUnchanged) {
    const CountCase& c = GetParam();
    const std::vector<std::string> stored = callers(c.stored);
    // The surplus stands behind the last counted profile, where the new one has to go.
    writeFile(DatabaseFileName, database(stored) + c.surplus);
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, Finished);

    EXPECT_TRUE(runJoin(screen));
    // The expected bytes leave out the surplus: the new profile follows directly on the last
    // counted one.
    EXPECT_EQ(readFile(DatabaseFileName),
              countLine(c.stored + 1) + storedProfiles(stored) + answeredProfile("NEWBIE"));
}

// The counts cover the first profile in an empty file and the one that takes the last place, from
// 99 to 100. In the surplus case two loose lines and a whole uncounted GHOST profile disappear
// with the save.
INSTANTIATE_TEST_SUITE_P(
    Counts, QuestionnaireCountTest,
    ::testing::Values(CountCase{"Empty", 0, ""}, CountCase{"Three", 3, ""},
                      CountCase{"NinetyNine", 99, ""},
                      CountCase{"SurplusLinesDropped", 2,
                                crlfLines({"LEFTOVER", ""}) + storedProfile("GHOST")}),
    CaseName());

TEST_F(QuestionnaireTest, ANewCallerInAFullTableFailsWithNineBeforeAnyScreen) {
    const std::string stored = database(callers(MaxProfiles));
    writeFile(DatabaseFileName, stored);
    ScreenRun screen({"NEWBIE"});
    // Enough answers are typed for a complete run, so it is the full table that ends it, before
    // the caller has spent any time on questions.
    typeUntil(screen, Finished);

    EXPECT_EQ(failureOf(screen), ErrSubscriptOutOfRange);
    expectNothingShown(screen);
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

struct FailureCase {
    const char* name;
    const char* file;   // the file to replace
    // Because empty means removal, a case with a file that exists but is empty cannot be written
    // this way.
    std::string bytes;  // its new contents; empty removes it
    int code;
};

class QuestionnaireFailureTest : public QuestionnaireTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QuestionnaireFailureTest, EndsBeforeAnyScreenWithTheFileUnchanged) {
    const FailureCase& c = GetParam();
    const std::string stored = database(callers(3));
    writeFile(DatabaseFileName, stored);
    if (c.bytes.empty())
        std::filesystem::remove(c.file);
    else
        writeFile(c.file, c.bytes);
    // Noted after the replacement, since one case removes the database; that run must not create
    // it again.
    const bool databaseLeft = fileExists(DatabaseFileName);
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, Finished);

    EXPECT_EQ(failureOf(screen), c.code);
    expectNothingShown(screen);
    EXPECT_EQ(fileExists(DatabaseFileName), databaseLeft);
    if (databaseLeft) {
        // Making a std::string compares the names by their text; two character pointers could
        // differ for the same name.
        const bool replaced = c.file == std::string(DatabaseFileName);
        EXPECT_EQ(readFile(DatabaseFileName), replaced ? c.bytes : stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuestionnaireFailureTest,
    ::testing::Values(
        FailureCase{"NoConfig", ConfigFileName, "", ErrFileNotFound},
        FailureCase{"NoDropFile", "DOOR.SYS", "", ErrFileNotFound},
        FailureCase{"NoDropFileFolder", ConfigFileName,
                    crlfLines({"nowhere/DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                               "High School Graduate", " ", "SYSOP", "QZMB", "NO", ""}),
                    ErrPathNotFound},
        FailureCase{"NoDatabase", DatabaseFileName, "", ErrFileNotFound},
        FailureCase{"ConfigOfEightLines", ConfigFileName,
                    crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                               "High School Graduate", " ", "SYSOP", "QZMB", "NO"}),
                    ErrInputPastEnd},
        FailureCase{"DropFileOfFourteenLines", "DOOR.SYS",
                    crlfLines({"COM0:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "Ray Rover",
                               "Lakeside", "555", "555", "secret"}),
                    ErrInputPastEnd},
        FailureCase{"DatabaseShortOfItsCount", DatabaseFileName,
                    countLine(3) + storedProfiles(callers(2)), ErrInputPastEnd},
        FailureCase{"DatabaseShortInsideAProfile", DatabaseFileName,
                    countLine(1) + crlfLines({"CALLER1", "Real CALLER1"}), ErrInputPastEnd}),
    CaseName());

TEST_F(QuestionnaireTest, ANewCallerIsWelcomedFirst) {
    writeFile(DatabaseFileName, database(callers(3)));
    ScreenRun screen({"NEWBIE"});

    // Nothing is typed, so the run stops at its first question with the welcome still on the
    // screen.
    EXPECT_FALSE(runJoin(screen));
    const std::vector<std::string> expected = welcomeScreenThen({
        "",
        "Do you wish for your real name to be displayed (Y/N)?",
    });
    EXPECT_EQ(screen.rows(), expected);
}

struct StageCase {
    const char* name;
    Stage stage;
    // Shows that the run stopped at the intended screen; without it, a run that stuck at an
    // earlier question would pass too.
    std::string shownRow;  // a line of the screen the caller hangs up at
};

class QuestionnaireHangUpTest : public QuestionnaireTest,
                                public ::testing::WithParamInterface<StageCase> {};

TEST_P(QuestionnaireHangUpTest, NothingIsWrittenBeforeTheSave) {
    const StageCase& c = GetParam();
    const std::string stored = database(callers(3));
    writeFile(DatabaseFileName, stored);
    ScreenRun screen({"NEWBIE"});
    // The caller answers everything up to this screen and then hangs up.
    typeUntil(screen, c.stage);

    EXPECT_FALSE(runJoin(screen));
    EXPECT_THAT(screen.rows(), Contains(c.shownRow));
    EXPECT_EQ(readFile(DatabaseFileName), stored);
    // The list of files also rules out a temporary file left over from a save that had begun.
    EXPECT_EQ(filesHere(), (std::set<std::string>{ConfigFileName, "DOOR.SYS", DatabaseFileName}));
}

// Covers each stage before AtClosing. By the closing screen the profile has been saved, so that
// stage has a test of its own that expects the opposite.
INSTANTIATE_TEST_SUITE_P(
    Stages, QuestionnaireHangUpTest,
    ::testing::Values(
        StageCase{"Welcome", AtWelcome, "Do you wish for your real name to be displayed (Y/N)?"},
        StageCase{"Email", AtEmail, "Do you currently have an internet email address (Y/N)?"},
        StageCase{"Web", AtWeb, "Do you currently have a web site on the Internet (Y/N)?"},
        StageCase{"Birthday", AtBirthday,
                  "In what month were you born (1 = January, 2 = February, etc.)?"},
        StageCase{"Gender", AtGender, "Are you MALE, FEMALE, or UNDISCLOSED?"},
        StageCase{"Education", AtEducation,
                  "College; Bachelor of Science Degree; Pursuing Doctorate)?"},
        StageCase{"Occupation", AtOccupation, "What is your current occupation?"},
        StageCase{"Description", AtDescription,
                  "You now have ten lines to tell us about yourself.  What do you do for"},
        StageCase{"DescriptionView", AtDescriptionView,
                  "Which line do you wish to change (0 to end, 11 for all)?"},
        StageCase{"Review", AtReview, "Which option (X or <ESC> to end)?"}),
    CaseName());

// The text of rows 3 to 10 on the closing screen, below the three header rows.
const std::vector<std::string> ClosingRows = {
    "Thanks for your help.  Your profile is now registered with the BBS.",
    "",
    "If you have any questions about this program, please contact the SYSOP",
    "for additional information.",
    "",
    "Thanks again, and enjoy your visit!",
    "",
    "Press <ENTER> to continue.",
};

TEST_F(QuestionnaireTest, TheClosingTextStandsWhileTheProfileIsSaved) {
    writeFile(DatabaseFileName, database(callers(3)));
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, AtClosing);

    // Hung up at the last pause: the file is already complete.
    EXPECT_FALSE(runJoin(screen));
    EXPECT_EQ(readFile(DatabaseFileName),
              countLine(4) + storedProfiles(callers(3)) + answeredProfile("NEWBIE"));
    EXPECT_EQ(filesHere(), (std::set<std::string>{ConfigFileName, "DOOR.SYS", LockFileName, DatabaseFileName,
                                                  IdentitiesFileName}));

    EXPECT_EQ(screen.row(0), "Tavoril (1.0)");
    EXPECT_TRUE(screen.rowShows(0, {{14, "Tavoril "}, {15, "(1.0)"}}));
    EXPECT_TRUE(screen.rowShows(1, {{14, "New-user questionnaire"}}));
    EXPECT_TRUE(screen.rowShows(2, {{4, std::string(34, '-')}}));
    const std::vector<std::string> rows = screen.rows();
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.begin() + 11), ClosingRows);
    EXPECT_THAT(std::vector<std::string>(rows.begin() + 11, rows.end()), Each(""));
    for (int r : {3, 5, 6, 8}) EXPECT_TRUE(screen.rowShows(r, {{2, ClosingRows[static_cast<std::size_t>(r - 3)]}}));
    EXPECT_TRUE(screen.rowShows(10, {{15, "Press "}, {10, "<ENTER>"}, {15, " to continue."}}));
}

TEST_F(QuestionnaireTest, OnlyEnterEndsTheClosingPause) {
    // The last entry is the sequence a terminal sends for the up arrow.
    const std::vector<std::string> otherKeys = {"x", "1", " ", "\x1b[A"};
    for (bool enter : {false, true}) {
        // The database is written anew for each pass. The first pass has already saved NEWBIE, and
        // with that file the second would end at once as a known caller.
        writeFile(DatabaseFileName, database(callers(1)));
        ScreenRun screen({"NEWBIE"});
        typeUntil(screen, AtClosing);
        for (const auto& key : otherKeys) screen.type(key);
        if (enter) screen.type("\r");

        // Without ENTER the other keys are used up and the run is still waiting, which gives
        // false; with it the pause ends.
        EXPECT_EQ(runJoin(screen), enter);
        EXPECT_EQ(screen.row(10), "Press <ENTER> to continue.");
        // The ignored keys are not echoed below the prompt.
        EXPECT_EQ(screen.row(11), "");
    }
}

std::vector<std::string> reviewMenuRows(const std::string& alias) {
    // All 25 rows of the screen, so a stray character anywhere fails the comparison. The ten rows
    // below "About" are the description, of which the second and the fourth to ninth are empty.
    return {
        "Tavoril 1.0 -- Profile Edit",
        std::string(77, '-'),
        "[1] User: " + alias,
        "[2] Real Name: Ray Rover",
        "[3] Email Address: ray@example.org",
        "[4] WWW Site Address: http://rover.example.org/",
        "[5] Birthday: May 5, 1971",
        "[6] Gender: Male",
        "[7] Education: Some College",
        "[8] Occupation: Welder",
        "[9] About " + alias + ":",
        "Kites, old radios and long walks.",
        "",
        "  Two blanks lead this one.",
        "", "", "", "", "", "",
        "Line ten.",
        std::string(76, '-'),
        "Which option (X or <ESC> to end)?",
        "",
        "",
    };
}

TEST_F(QuestionnaireTest, TheReviewMenuIgnoresTheCreateKeys) {
    const std::string stored = database(callers(2));
    writeFile(DatabaseFileName, stored);
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, AtReview);
    // The down arrow begins with the same byte as ESC, which alone leaves the review. It has to be
    // read as one key, or the caller would be sent on to the save.
    for (const char* key : {"C", "c", "0", "\x1b[B"}) screen.type(key);

    EXPECT_FALSE(runJoin(screen));
    EXPECT_EQ(screen.rows(), reviewMenuRows("NEWBIE"));
    // Leaving the review would have saved the profile, so the unchanged file confirms that none of
    // the keys did.
    EXPECT_EQ(readFile(DatabaseFileName), stored);
}

class QuestionnaireReviewExitTest : public QuestionnaireTest,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(QuestionnaireReviewExitTest, LeavesTheReviewForTheSave) {
    writeFile(DatabaseFileName, database(callers(2)));
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, AtReview);
    // An ignored key comes first, to show that the menu still takes the real one after it.
    screen.type("C");
    screen.type(GetParam());

    // False, because the run has gone on to the closing pause and no ENTER is left for it. The
    // profile is already in the file by then.
    EXPECT_FALSE(runJoin(screen));
    EXPECT_EQ(screen.row(3), ClosingRows[0]);
    EXPECT_EQ(readFile(DatabaseFileName),
              countLine(3) + storedProfiles(callers(2)) + answeredProfile("NEWBIE"));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionnaireReviewExitTest, ::testing::Values("X", "x", "\x1b"));

struct DescriptionCase {
    const char* name;
    std::string answer;
    // Whether the answer goes on to the review menu.
    bool leaves;
};

class QuestionnaireDescriptionTest : public QuestionnaireTest,
                                     public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(QuestionnaireDescriptionTest, OnlyANumberBelowOneGoesOnToTheReview) {
    const DescriptionCase& c = GetParam();
    writeFile(DatabaseFileName, database(callers(1)));
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, AtDescriptionView);
    screen.type(c.answer + "\r");

    EXPECT_FALSE(runJoin(screen));
    if (c.leaves) {
        EXPECT_EQ(screen.rows(), reviewMenuRows("NEWBIE"));
    } else {
        // The answers 1, 11 and 12 lead to different screens, so the check is just that the review
        // has not been reached.
        EXPECT_NE(screen.row(0), "Tavoril 1.0 -- Profile Edit");
    }
}

// The answer is judged by its numeric value, and text without a number counts as zero: an empty
// answer and "done" leave just as 0 does. 0.5 leaves as well, so it is not rounded up to 1. 12 is
// above the choices offered but does not leave.
INSTANTIATE_TEST_SUITE_P(
    Answers, QuestionnaireDescriptionTest,
    ::testing::Values(DescriptionCase{"Zero", "0", true}, DescriptionCase{"Negative", "-3", true},
                      DescriptionCase{"Fraction", "0.5", true}, DescriptionCase{"Empty", "", true},
                      DescriptionCase{"Word", "done", true}, DescriptionCase{"One", "1", false},
                      DescriptionCase{"Eleven", "11", false},
                      DescriptionCase{"Twelve", "12", false}),
    CaseName());

TEST_F(QuestionnaireTest, ElevenAtTheDescriptionRunsTheQuestionnaireIntroductionAgain) {
    writeFile(DatabaseFileName, database(callers(1)));
    ScreenRun screen({"NEWBIE"});
    typeUntil(screen, AtDescriptionView);
    screen.type("11\r");

    EXPECT_FALSE(runJoin(screen));
    const std::vector<std::string> rows = screen.rows();
    // The last entry is the number of the first description line, which shows that the entry of
    // all ten lines has begun again and is waiting.
    const std::vector<std::string> introduction = {
        "You now have ten lines to tell us about yourself.  What do you do for",
        "fun?  What's your background like?  Why do you BBS?  What are your goals",
        "in life?  Just share whatever you feel like sharing; it doesn't matter.",
        "You may use up to 65 characters.  Press <ENTER> when you are done.",
        "Line" + std::string(41, '-') + "You may type to here--V",
        " 1",
    };
    // The block is searched for as a whole, so the test does not depend on the row at which the
    // introduction starts.
    auto start = std::search(rows.begin(), rows.end(), introduction.begin(), introduction.end());
    // Must stop the test when the block is missing, because the row computed next would lie past
    // the screen.
    ASSERT_NE(start, rows.end());
    const int r = static_cast<int>(start - rows.begin());
    EXPECT_TRUE(screen.rowShows(r, {{10, introduction[0]}}));
    EXPECT_TRUE(screen.rowShows(r + 3, {{10, "You may use up to 65 characters.  Press "},
                                        {15, "<ENTER>"},
                                        colouredBlanks(10),
                                        {10, "when you are done."}}));
    EXPECT_TRUE(screen.rowShows(r + 4, {{4, introduction[4]}}));
}

}  // namespace
}  // namespace tavoril::test
