#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/birthday_editor.hpp"
#include "field_editor_run.hpp"

namespace tavoril::test {
namespace {

const std::string Title = "        EDIT DATE OF BIRTH";
const std::string MonthQuestion = "In what month were you born (1 = January, 2 = February, etc.)?";
const std::string DayQuestion = "On what day of the month were you born?";
const std::string YearQuestion = "In what YEAR were you born?";
const std::string FullYear = "Please type the full year (19XX).";
const std::string TooYoung = "I don't think you're old enough to use this BBS!";

// Door form, rows 9 on: month, day and year questions, two rows each.
constexpr int MonthRow = 10;
// A month answered once leads here; a refused month puts its own question on this same row.
constexpr int DayRow = 12;
constexpr int YearRow = 14;

TEST(BirthdayEditor, DoorAsksMonthDayYearAndStoresTheText) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editBirthday, "n\r5\r5\r71\ry\r"));
    EXPECT_EQ(r.screen.row(0), DoorHeaderTop);
    EXPECT_EQ(r.rows(2, 17), headingThen(Title, {
                                 "Your birthday is currently listed as < UNDISCLOSED >.",
                                 "",
                                 "Is this correct (Y/N)? n",
                                 "",
                                 MonthQuestion + "  5",
                                 "",
                                 DayQuestion + " 5",
                                 "",
                                 YearQuestion + " 71",
                                 "",
                                 "You were born on May 5, 1971.",
                                 "",
                                 "Is this correct (Y/N)? y",
                             }));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your birthday is currently listed as "}, {11, "< UNDISCLOSED >"}, {2, "."}}));
    EXPECT_TRUE(r.screen.rowShows(MonthRow, {{15, MonthQuestion + " "}, {14, " 5"}}));
    EXPECT_TRUE(r.screen.rowShows(16, {{2, "You were born on "}, {11, "May 5, 1971"}, {2, "."}}));
    EXPECT_EQ(r.profile().birthday, "May 5, 1971");
}

// "yes" counts as Y and ends the editor without asking for a date. "maybe" is neither answer, so
// the screen is drawn afresh: the question is back on row 8 with nothing typed after it.
TEST(BirthdayEditor, YesKeepsTheStoredTextAndOtherClearsAndAsksAgain) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editBirthday, "yes\r"));
    EXPECT_EQ(r.profile().birthday, "< UNDISCLOSED >");

    FieldEditorRun other;
    EXPECT_FALSE(other.run(editBirthday, "maybe\r"));
    EXPECT_EQ(other.screen.row(3), Title);
    EXPECT_EQ(other.screen.row(8), "Is this correct (Y/N)?");
    EXPECT_EQ(other.screen.row(9), "");
}

struct Typed {
    std::string keys;  // after "n" at the first question
    int questionRow;   // where the next question stands
    std::string next;
};

// The empty row above the question shows that a refusal brought no message, and the empty row
// below that nothing was asked after it. The profile must still hold its initial text, since no
// final yes was given.
void expectNextQuestion(const Typed& t) {
    SCOPED_TRACE(t.keys);
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editBirthday, "n\r" + t.keys));
    EXPECT_EQ(r.screen.row(t.questionRow - 1), "");
    EXPECT_EQ(r.screen.row(t.questionRow), t.next);
    EXPECT_EQ(r.screen.row(t.questionRow + 1), "");
    EXPECT_EQ(r.profile().birthday, "< UNDISCLOSED >");
}

// Text after a leading number is ignored, so "7th" passes as 7, and "1e1" passes as 10. A fraction
// is refused even between 1 and 12: 2.5 fails, and so does 12.01.
TEST(BirthdayEditor, MonthMustBeOneToTwelveExactly) {
    for (const char* refused : {"0", "13", "2.5", "-1", "May", "", " ", "12.01"}) {
        expectNextQuestion({std::string(refused) + "\r", DayRow, MonthQuestion});
    }
    for (const char* taken : {"1", "12", "1e1", "7th"}) {
        expectNextQuestion({std::string(taken) + "\r", DayRow, DayQuestion});
    }
}

// The day is checked before the year is known, so February takes 29 for any year and refuses 30.
// Both lists hold a month and a day, which puts the next question on the year's row.
TEST(BirthdayEditor, DayMustExistInTheMonth) {
    const std::vector<std::string> refused = {"4\r31\r", "6\r31\r", "9\r31\r", "11\r31\r",
                                              "2\r30\r", "1\r0\r",  "1\r-3\r", "1\r32\r",
                                              "3\r4.5\r", "3\r\r",  "3\rfirst\r"};
    for (const std::string& keys : refused) expectNextQuestion({keys, YearRow, DayQuestion});
    const std::vector<std::string> taken = {"2\r29\r", "4\r30\r", "1\r31\r", "12\r31\r", "8\r1\r"};
    for (const std::string& keys : taken) expectNextQuestion({keys, YearRow, YearQuestion});
}

// The accepted years end at 2021, as the stored-text test below shows, and 2022 is the first one
// too late. At the other end 100 is refused, because it is no longer a two-digit year and lies
// before 1900.
TEST(BirthdayEditor, YearsOutsideTheRangeGetTheirMessage) {
    struct Case {
        std::string year;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"100", FullYear},  {"1899", FullYear}, {"-5", FullYear},
        {"-1971", FullYear}, {"2022", TooYoung}, {"2026", TooYoung}, {"30000", TooYoung},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        FieldEditorRun r;
        EXPECT_FALSE(r.run(editBirthday, "n\r5\r5\r" + c.year + "\r"));
        // The message takes the row right under the answer, and a blank row follows, so the
        // repeated question stands three rows down instead of two.
        EXPECT_EQ(r.rows(YearRow, 4), (std::vector<std::string>{
                                          YearQuestion + " " + c.year,
                                          c.message,
                                          "",
                                          YearQuestion,
                                      }));
        EXPECT_TRUE(r.screen.rowShows(YearRow + 1, {{14, c.message}}));
    }
}

// 2021.25 is past 2021 but still gets no message: a fraction is turned down silently, unlike 2022.
TEST(BirthdayEditor, YearWithAFractionIsAskedAgainWithoutAMessage) {
    for (const char* year : {"1971.5", "71.5", "2021.25"}) {
        SCOPED_TRACE(year);
        FieldEditorRun r;
        EXPECT_FALSE(r.run(editBirthday, std::string("n\r5\r5\r") + year + "\r"));
        EXPECT_EQ(r.rows(YearRow + 1, 2), (std::vector<std::string>{"", YearQuestion}));
    }
}

// Years below 100 count from 1900: 71 gives 1971 and 5 gives 1905. Enter alone or a word counts as
// 0 and gives 1900. The text is built from the numbers, so "05" is stored as 5, and February 29 is
// kept for 2021, which had no such day.
TEST(BirthdayEditor, AcceptedYearsAndTheStoredText) {
    struct Case {
        std::string keys;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"5\r5\r71\r", "May 5, 1971"},        {"5\r5\r5\r", "May 5, 1905"},
        {"5\r5\r\r", "May 5, 1900"},          {"5\r5\rnever\r", "May 5, 1900"},
        {"5\r05\r1971\r", "May 5, 1971"},     {"2\r29\r2021\r", "February 29, 2021"},
        {"12\r31\r1900\r", "December 31, 1900"}, {"9\r 9 \r2000\r", "September 9, 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        FieldEditorRun r;
        EXPECT_TRUE(r.run(editBirthday, "n\r" + c.keys + "y\r"));
        EXPECT_EQ(r.profile().birthday, c.stored);
    }
}

// A refused year repeats just the year question; the month and day already given stay in force.
TEST(BirthdayEditor, RefusedYearThenAcceptedOneIsStored) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editBirthday, "n\r5\r5\r1850\r2030\r1971\ry\r"));
    EXPECT_EQ(r.profile().birthday, "May 5, 1971");
}

// Unlike an unclear answer at the first question, N here does not clear the screen: the month
// question follows on row 20, below the rejected date.
TEST(BirthdayEditor, NoAtTheConfirmationAsksTheMonthAgainOnTheSameScreen) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editBirthday, "n\r5\r5\r71\rn\r"));
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.rows(16, 5), (std::vector<std::string>{
                                 "You were born on May 5, 1971.",
                                 "",
                                 "Is this correct (Y/N)? n",
                                 "",
                                 MonthQuestion,
                             }));
    EXPECT_EQ(r.profile().birthday, "< UNDISCLOSED >");
}

// The second pass applies the same checks: 13 is refused as a month, then 31 as a day of June,
// before 30 and 80 are taken.
TEST(BirthdayEditor, SecondPassAfterNoStoresTheNewDate) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editBirthday, "n\r5\r5\r71\rn\r13\r6\r31\r30\r80\ry\r"));
    EXPECT_EQ(r.profile().birthday, "June 30, 1980");
}

// An unclear answer repeats the sentence and its question without going back to the month.
TEST(BirthdayEditor, OtherAtTheConfirmationShowsItAgain) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editBirthday, "n\r5\r5\r71\r?\r"));
    EXPECT_EQ(r.rows(18, 5), (std::vector<std::string>{
                                 "Is this correct (Y/N)? ?",
                                 "",
                                 "You were born on May 5, 1971.",
                                 "",
                                 "Is this correct (Y/N)?",
                             }));
}

TEST(BirthdayEditor, QuestionnaireGoesStraightToTheMonthOnEveryRun) {
    FieldEditorRun r(EditorForm::Questionnaire);
    r.profile().birthday = "May 5, 1971";
    EXPECT_FALSE(r.run(editBirthday, ""));
    EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
    EXPECT_EQ(r.rows(2, 6), headingThen(Title, {MonthQuestion, ""}));
    EXPECT_TRUE(r.screen.rowShows(6, {{15, MonthQuestion}}));
}

// The refused 0 moves the month question from row 6 to row 8, where the 3 is typed.
TEST(BirthdayEditor, QuestionnaireStoresAfterTheFinalYes) {
    FieldEditorRun r(EditorForm::Questionnaire);
    EXPECT_TRUE(r.run(editBirthday, "0\r3\r31\r88\ry\r"));
    EXPECT_EQ(r.screen.row(8), MonthQuestion + "  3");
    EXPECT_EQ(r.profile().birthday, "March 31, 1988");
}

}  // namespace
}  // namespace tavoril::test
