#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/field_editors.hpp"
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
    EXPECT_EQ(r.rows(2, 11), (std::vector<std::string>{
                                 ShortRule,
                                 Title,
                                 ShortRule,
                                 "",
                                 "Your gender is currently NOT displayed.",
                                 "",
                                 Choice + " m",
                                 "",
                                 "You are Male.",
                                 "",
                                 Confirm + " y",
                             }));
    EXPECT_EQ(r.screen.colorAt(6, 25), 11);  // "NOT "
    EXPECT_EQ(r.screen.colorAt(6, 29), 2);
    // The key letters stand out from the question.
    EXPECT_EQ(r.screen.colorAt(8, 0), 15);
    EXPECT_EQ(r.screen.colorAt(8, 8), 10);
    EXPECT_EQ(r.screen.colorAt(8, 9), 15);
    EXPECT_EQ(r.screen.colorAt(8, 14), 10);
    EXPECT_EQ(r.screen.colorAt(8, 25), 10);
    EXPECT_EQ(r.screen.colorAt(8, 26), 15);
    EXPECT_EQ(r.screen.colorAt(8, 38), 14);  // the answer, straight after "? "
    EXPECT_EQ(r.screen.colorAt(10, 0), 2);
    EXPECT_EQ(r.screen.colorAt(10, 8), 11);
    EXPECT_EQ(r.screen.colorAt(10, 12), 2);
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
        r.profile().gender = c.stored == "Female" ? "Male" : "Female";
        EXPECT_TRUE(r.run(editGender, c.answer + "\ry\r"));
        EXPECT_EQ(r.profile().gender, c.stored);
    }
}

TEST(GenderEditor, UnusableChoiceClearsAndStartsOver) {
    for (const char* answer : {"", " m", "x", "Y"}) {
        SCOPED_TRACE(answer);
        FieldEditorRun r;
        r.profile().gender = "Female";
        EXPECT_FALSE(r.run(editGender, std::string(answer) + "\r"));
        EXPECT_EQ(r.screen.row(3), Title);
        EXPECT_EQ(r.screen.row(6), "You are currently listed as Female.");
        EXPECT_EQ(r.screen.row(8), Choice);
        EXPECT_EQ(r.screen.row(9), "");
        EXPECT_EQ(r.profile().gender, "Female");
    }
}

TEST(GenderEditor, UndisclosedIsTheConfiguredDefault) {
    FieldEditorRun r;
    r.config.defaultGender = "< PRIVATE >";
    EXPECT_TRUE(r.run(editGender, "u\ry\r"));
    EXPECT_EQ(r.screen.row(6), "You are currently listed as < UNDISCLOSED >.");
    EXPECT_EQ(r.screen.colorAt(6, 28), 11);
    EXPECT_EQ(r.screen.row(10), "You chose NOT to display your GENDER.");
    EXPECT_EQ(r.screen.colorAt(10, 0), 2);
    EXPECT_EQ(r.screen.colorAt(10, 10), 11);
    EXPECT_EQ(r.screen.colorAt(10, 14), 2);
    EXPECT_EQ(r.profile().gender, "< PRIVATE >");
}

TEST(GenderEditor, ProfileHoldingTheCurrentDefaultIsNotDisplayed) {
    FieldEditorRun r;
    r.config.defaultGender = "< PRIVATE >";
    r.profile().gender = "< PRIVATE >";
    EXPECT_TRUE(r.run(editGender, "f\ryes\r"));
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
    EXPECT_EQ(r.screen.row(10), "You chose NOT to display your gender.");
    EXPECT_EQ(r.screen.colorAt(10, 10), 11);
    EXPECT_EQ(r.profile().gender, "< UNDISCLOSED >");
}

}  // namespace
}  // namespace tavoril::test
