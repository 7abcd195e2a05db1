#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/real_name_editor.hpp"
#include "field_editor_run.hpp"

namespace tavoril::test {
namespace {

// The leading blanks are part of the expected row, so the heading's position is checked along with
// its text.
const std::string Title = "           EDIT NAME";
const std::string CallerQuestion = "Do you wish for your real name to be displayed (Y/N)?";
const std::string SysopQuestion = "Do you wish for the user's real name to be displayed (Y/N)?";

// Rows 2 to 8 of the caller's screen in both forms, the answer after the
// question.
std::vector<std::string> callerScreen(const std::string& answer) {
    return headingThen(Title, {"Your real name is currently NOT displayed.", "", CallerQuestion + answer});
}

TEST(RealNameEditor, CallerSeesNotDisplayedAndYesStoresTheDropFileNameExactly) {
    FieldEditorRun r;
    r.dropFile.callerFullName = "  jOHN q.  Rover ";
    EXPECT_TRUE(r.run(editRealName, "y\r"));
    EXPECT_EQ(r.screen.row(0), DoorHeaderTop);
    EXPECT_EQ(r.rows(2, 7), callerScreen(" y"));
    EXPECT_TRUE(r.screen.rowShows(3, {{2, Title}}));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your real name is currently "}, {11, "NOT "}, {2, "displayed."}}));
    EXPECT_TRUE(r.screen.rowShows(8, yesNoQuestion("Do you wish for your real name to be displayed (", "y")));
    EXPECT_EQ(r.profile().realName, "  jOHN q.  Rover ");
}

TEST(RealNameEditor, CallerWithShownNameSeesItDisplayedAndNoHidesIt) {
    FieldEditorRun r;
    r.profile().realName = "NAME THE SYSOP TYPED";
    // "nope" counts as no, so the first letter decides and the rest is ignored. Hiding a name
    // overwrites it with "< CONFIDENTIAL >"; the typed name is not kept in that field.
    EXPECT_TRUE(r.run(editRealName, "nope\r"));
    EXPECT_EQ(r.screen.row(6), "Your real name is currently displayed.");
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

// "Yes please" counts as yes, in either case of the letter. The caller's yes fetches the drop
// file's name again even though a name is already shown, so the sysop's text is lost.
TEST(RealNameEditor, CallerYesReplacesANameTheSysopTyped) {
    FieldEditorRun r;
    r.profile().realName = "NAME THE SYSOP TYPED";
    EXPECT_TRUE(r.run(editRealName, "Yes please\r"));
    EXPECT_EQ(r.profile().realName, "Jon q. Rover");
}

TEST(RealNameEditor, CallerOtherAnswerClearsAndAsksAgain) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editRealName, " y\r"));
    EXPECT_EQ(r.rows(2, 7), callerScreen(""));
    EXPECT_EQ(r.screen.row(9), "");
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

TEST(RealNameEditor, SysopTypesANameOfFortyCharacters) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    const std::string name(40, 'N');
    EXPECT_TRUE(r.run(editRealName, "y\r" + name + "\ry\r"));
    EXPECT_EQ(r.rows(2, 15), headingThen(Title, {
                                 "The real name is currently NOT displayed.",
                                 "",
                                 SysopQuestion + " y",
                                 "",
                                 "Names should be typed in ALL CAPS.",
                                 "",
                                 "What should the new name be? " + name,
                                 "",
                                 "You chose to use the new name " + name + ".",
                                 "",
                                 "Is this correct? y",
                             }));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "The real name is currently "}, {11, "NOT "}, {2, "displayed."}}));
    EXPECT_TRUE(r.screen.rowShows(10, {{2, "Names should be typed in ALL CAPS."}}));
    EXPECT_TRUE(r.screen.rowShows(12, {{15, "What should the new name be?"}, {14, " " + name}}));
    EXPECT_TRUE(r.screen.rowShows(14, {{2, "You chose to use the new name "}, {11, name}, {2, "."}}));
    EXPECT_TRUE(r.screen.rowShows(16, {{15, "Is this correct? "}, {14, "y"}}));
    EXPECT_EQ(r.profile().realName, name);
}

// One character over the limit brings the message on row 14 and the prompt again on row 19.
// Nothing is cleared, so the rejected name stays visible on row 12, and the display question is
// not repeated.
TEST(RealNameEditor, SysopNameOfFortyOneCharactersIsAskedForAgain) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    const std::string name(41, 'n');
    EXPECT_FALSE(r.run(editRealName, "y\r" + name + "\r"));
    EXPECT_EQ(r.rows(12, 8), (std::vector<std::string>{
                                 "What should the new name be? " + name,
                                 "",
                                 "The name may only be 40 characters long.",
                                 "",
                                 "",
                                 "Names should be typed in ALL CAPS.",
                                 "",
                                 "What should the new name be?",
                             }));
    EXPECT_TRUE(r.screen.rowShows(14, {{2, "The name may only be 40 characters long."}}));
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

TEST(RealNameEditor, SysopNamesTheProfileAndAnEmptyNameKeepsTheCurrentOne) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    r.profile().realName = "JON ROVER";
    // The bare "\r" is the empty name. It stands for the current name, which still has to be
    // confirmed before the editor finishes.
    EXPECT_TRUE(r.run(editRealName, "y\r\ry\r"));
    // With a name on display, the sysop's status line gives both the alias and the name; with a
    // hidden one it says just that the name is NOT displayed.
    EXPECT_EQ(r.screen.row(6), "The real name for ROVER is currently displayed as JON ROVER.");
    EXPECT_TRUE(r.screen.rowShows(
        6, {{2, "The real name for ROVER is currently displayed as "}, {11, "JON ROVER"}, {2, "."}}));
    EXPECT_EQ(r.screen.row(14), "You chose to use the new name JON ROVER.");
    EXPECT_EQ(r.profile().realName, "JON ROVER");
}

// The marker for a hidden name is treated like any current name: it is offered for confirmation as
// it stands. Answering "y" to the display question therefore leaves the name hidden if nothing is
// typed.
TEST(RealNameEditor, SysopEmptyNameKeepsConfidential) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    EXPECT_TRUE(r.run(editRealName, "y\r\ry\r"));
    EXPECT_EQ(r.screen.row(14), "You chose to use the new name < CONFIDENTIAL >.");
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

TEST(RealNameEditor, SysopNoHidesTheNameWithoutConfirmation) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    r.profile().realName = "JON ROVER";
    // One answer finishes the run, so no confirmation is asked before "JON ROVER" is overwritten.
    EXPECT_TRUE(r.run(editRealName, "n\r"));
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

// The typed name is held back until the confirmation, so "n" has nothing to undo. The screen is
// cleared and the display question waits again on row 8.
TEST(RealNameEditor, SysopNoAtConfirmationStartsOverAndStoresNothing) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    EXPECT_FALSE(r.run(editRealName, "y\rlower case\rn\r"));
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.screen.row(8), SysopQuestion);
    EXPECT_EQ(r.screen.row(9), "");
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

TEST(RealNameEditor, SysopOtherAtConfirmationAsksItAgainBelow) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    // "?" repeats the chosen name and the confirmation four rows further down, without clearing
    // and without asking for the name again. The name is stored in lower case as typed: the ALL
    // CAPS line is advice, not a rule the editor enforces.
    EXPECT_TRUE(r.run(editRealName, "y\rlower case\r?\ry\r"));
    EXPECT_EQ(r.rows(14, 7), (std::vector<std::string>{
                                 "You chose to use the new name lower case.",
                                 "",
                                 "Is this correct? ?",
                                 "",
                                 "You chose to use the new name lower case.",
                                 "",
                                 "Is this correct? y",
                             }));
    EXPECT_EQ(r.profile().realName, "lower case");
}

// The welcome screen stands in for the heading; the question follows it.
TEST(RealNameEditor, QuestionnaireFirstVisitWelcomesThenOtherShowsTheFullForm) {
    FieldEditorRun r(EditorForm::Questionnaire);
    r.ctx.sysopMode = true;  // no SYSOP path in the questionnaire, whatever is passed
    EXPECT_FALSE(r.run(editRealName, "x\r"));
    EXPECT_TRUE(r.visits.nameVisited);
    EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
    EXPECT_EQ(r.rows(2, 7), callerScreen(""));
    EXPECT_TRUE(r.screen.terminal.output().find("Thanks for calling!") != std::string::npos);
}

TEST(RealNameEditor, QuestionnaireWelcomeScreenIsFollowedByTheQuestion) {
    FieldEditorRun r(EditorForm::Questionnaire);
    EXPECT_FALSE(r.run(editRealName, ""));
    EXPECT_TRUE(r.visits.nameVisited);
    EXPECT_EQ(r.screen.row(0), "Tavoril 1.0 -- Create a New Profile");
    // The welcome text leaves the cursor on row 15, and the question follows on row 16.
    EXPECT_EQ(r.rows(13, 4), (std::vector<std::string>{
                                 "Thanks for your cooperation!",
                                 "",
                                 "",
                                 CallerQuestion,
                             }));
    EXPECT_TRUE(r.screen.rowShows(16, yesNoQuestion("Do you wish for your real name to be displayed (", "")));
}

// A yes on the welcome screen is final: one answer ends the editor without a pass through the full
// form.
TEST(RealNameEditor, QuestionnaireYesAtWelcomeStoresTheDropFileName) {
    FieldEditorRun r(EditorForm::Questionnaire);
    EXPECT_TRUE(r.run(editRealName, "y\r"));
    EXPECT_EQ(r.profile().realName, "Jon q. Rover");
}

TEST(RealNameEditor, QuestionnaireLaterVisitIsTheFullCallerForm) {
    FieldEditorRun r(EditorForm::Questionnaire);
    // Setting the flag by hand stands in for an earlier visit, so the welcome screen is skipped
    // and the status line appears at once.
    r.visits.nameVisited = true;
    r.profile().realName = "Jon q. Rover";
    EXPECT_TRUE(r.run(editRealName, "n\r"));
    EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.screen.row(6), "Your real name is currently displayed.");
    EXPECT_EQ(r.profile().realName, "< CONFIDENTIAL >");
}

}  // namespace
}  // namespace tavoril::test
