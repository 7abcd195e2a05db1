#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/gender_editor.hpp"
#include "field_editor_run.hpp"

namespace tavoril::test {
namespace {

const std::string Title = "           EDIT GENDER";
const std::string Choice = "Are you MALE, FEMALE, or UNDISCLOSED?";
const std::string Confirm = "Is this correct (Y/N)?";

TEST(GenderEditor, DoorScreenAndMaleStored) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editGender, "m\ry\r"));
    EXPECT_EQ(r.screen.row(0), DoorHeaderTop);
    EXPECT_EQ(r.rows(2, 11), headingThen(Title, {
                                 "Your gender is currently NOT displayed.",
                                 "",
                                 Choice + " m",
                                 "",
                                 "You are Male.",
                                 "",
                                 Confirm + " y",
                             }));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your gender is currently "}, {11, "NOT "}, {2, "displayed."}}));
    // The key letters stand out from the question; the answer follows "? ".
    EXPECT_TRUE(r.screen.rowShows(8, {{15, "Are you "},
                                      {10, "M"},
                                      {15, "ALE, "},
                                      {10, "F"},
                                      {15, "EMALE, or "},
                                      {10, "U"},
                                      {15, "NDISCLOSED? "},
                                      {14, "m"}}));
    EXPECT_TRUE(r.screen.rowShows(10, {{2, "You are "}, {11, "Male"}, {2, "."}}));
    EXPECT_EQ(r.profile().gender, "Male");
}

TEST(GenderEditor, FirstLetterDecides) {
    struct Case {
        std::string answer;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"M", "Male"},   {"male", "Male"},        {"Mxyz", "Male"}, {"F", "Female"},
        {"female", "Female"}, {"U", "< UNDISCLOSED >"}, {"unknown", "< UNDISCLOSED >"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FieldEditorRun r;
        // The profile starts with a gender other than the expected one, so a run that stored
        // nothing would fail: "F" starts from Male, the other answers from Female.
        r.profile().gender = c.stored == "Female" ? "Male" : "Female";
        EXPECT_TRUE(r.run(editGender, c.answer + "\ry\r"));
        EXPECT_EQ(r.profile().gender, c.stored);
    }
}

TEST(GenderEditor, UnusableChoiceClearsAndStartsOver) {
    // The first character alone is looked at, and blanks are not skipped: " m" is as unusable as
    // an empty answer.
    for (const char* answer : {"", " m", "x", "Y"}) {
        SCOPED_TRACE(answer);
        FieldEditorRun r;
        r.profile().gender = "Female";
        EXPECT_FALSE(r.run(editGender, std::string(answer) + "\r"));
        EXPECT_EQ(r.screen.row(3), Title);
        EXPECT_EQ(r.screen.row(6), "You are currently listed as Female.");
        EXPECT_EQ(r.screen.row(8), Choice);
        // Row 8 without an answer and an empty row 9 show that the screen was cleared and drawn
        // anew, not continued below the rejected answer.
        EXPECT_EQ(r.screen.row(9), "");
        EXPECT_EQ(r.profile().gender, "Female");
    }
}

TEST(GenderEditor, UndisclosedIsTheConfiguredDefault) {
    FieldEditorRun r;
    // The profile still holds "< UNDISCLOSED >", which no longer equals the configured default, so
    // row 6 lists it like an ordinary value. The answer u then stores the configured text.
    r.config.defaultGender = "< PRIVATE >";
    EXPECT_TRUE(r.run(editGender, "u\ry\r"));
    EXPECT_EQ(r.screen.row(6), "You are currently listed as < UNDISCLOSED >.");
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "You are currently listed as "}, {11, "< UNDISCLOSED >"}, {2, "."}}));
    EXPECT_TRUE(r.screen.rowShows(10, {{2, "You chose "}, {11, "NOT "}, {2, "to display your GENDER."}}));
    EXPECT_EQ(r.profile().gender, "< PRIVATE >");
}

TEST(GenderEditor, ProfileHoldingTheCurrentDefaultIsNotDisplayed) {
    FieldEditorRun r;
    r.config.defaultGender = "< PRIVATE >";
    r.profile().gender = "< PRIVATE >";
    EXPECT_TRUE(r.run(editGender, "f\ryes\r"));
    // Here the stored text equals the configured default, and that comparison selects the "NOT
    // displayed" wording.
    EXPECT_EQ(r.screen.row(6), "Your gender is currently NOT displayed.");
    EXPECT_EQ(r.profile().gender, "Female");
}

TEST(GenderEditor, NoAtTheConfirmationStartsOverAndStoresNothing) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editGender, "f\rn\r"));
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.screen.row(8), Choice);
    EXPECT_EQ(r.screen.row(9), "");
    EXPECT_EQ(r.profile().gender, "< UNDISCLOSED >");
}

TEST(GenderEditor, OtherAtTheConfirmationShowsItAgainWithoutTheEmptyLineBefore) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editGender, "f\r\ry\r"));
    // The empty line on row 9 precedes the first "You are Female."; the repeat on row 13 follows
    // directly on the unanswered question of row 12.
    EXPECT_EQ(r.rows(9, 8), (std::vector<std::string>{
                                "",
                                "You are Female.",
                                "",
                                Confirm,
                                "You are Female.",
                                "",
                                Confirm + " y",
                                "",
                            }));
    EXPECT_EQ(r.profile().gender, "Female");
}

TEST(GenderEditor, QuestionnaireSaysGenderInLowerCase) {
    FieldEditorRun r(EditorForm::Questionnaire);
    EXPECT_TRUE(r.run(editGender, "U\ry\r"));
    EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
    EXPECT_EQ(r.screen.row(3), Title);
    // The door form writes GENDER in capitals in this sentence; the questionnaire form differs in
    // that word.
    EXPECT_EQ(r.screen.row(10), "You chose NOT to display your gender.");
    EXPECT_TRUE(r.screen.rowShows(10, {{2, "You chose "}, {11, "NOT "}, {2, "to display your gender."}}));
    EXPECT_EQ(r.profile().gender, "< UNDISCLOSED >");
}

}  // namespace
}  // namespace tavoril::test
