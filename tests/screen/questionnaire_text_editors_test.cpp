// The questionnaire's forms of the text editors: the short first visit, the
// full form on every later run, and the welcome screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/questionnaire_screens.hpp"
#include "editors/text_editors.hpp"
#include "field_editor_run.hpp"
#include "welcome_rows.hpp"

namespace tavoril::test {
namespace {

using Rows = std::vector<std::string>;

const std::string& EducationQuestion1 = EducationQuestionRows[0];
const std::string& EducationQuestion2 = EducationQuestionRows[1];

// Fixes the form in the constructor. The visit flags start unset, so a test that leaves them alone
// gets the first-visit form.
struct QuestionnaireRun : FieldEditorRun {
    QuestionnaireRun() : FieldEditorRun(EditorForm::Questionnaire) {}
};

TEST(QuestionnaireEmail, FirstVisitAsksOnlyTheHaveQuestion) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editEmail, "n\r"));
    EXPECT_EQ(r.rows(0, 2), (Rows{QuestionnaireHeaderTop, QuestionnaireNotice}));
    EXPECT_EQ(r.rows(2, 6), headingThen(EmailTitle, {
                                EmailHaveQuestion + " n",
                                "",
                            }));
    EXPECT_TRUE(r.screen.rowShows(0, {{14, "Tavoril "}, {15, "(1.0)"}}));
    EXPECT_EQ(r.profile().email, "< NONE >");
    EXPECT_TRUE(r.visits.emailVisited);
}

TEST(QuestionnaireEmail, AsksForTheAddressInItsOwnWords) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editEmail, "y\rme@host\ry\r"));
    EXPECT_EQ(r.rows(6, 5), (Rows{
                                EmailHaveQuestion + " y",
                                "",
                                "What is your email address? me@host",
                                "",
                                "You chose to use me@host as your email address.",
                            }));
    EXPECT_TRUE(r.screen.rowShows(8, {{15, "What is your email address?"}, {14, " me@host"}}));
    EXPECT_EQ(r.profile().email, "me@host");
}

TEST(QuestionnaireEmail, NoAtTheConfirmationLeadsToTheFullForm) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editEmail, "y\rme@host\rn\rn\r"));
    EXPECT_EQ(r.rows(2, 7), headingThen(EmailTitle, {EmailNoneRow, "", ChangeQuestion + " n"}));
    EXPECT_EQ(r.profile().email, "< NONE >");

    // A later run, as from the review menu, is the full form from the start.
    QuestionnaireRun again;
    again.visits.emailVisited = true;
    EXPECT_FALSE(again.run(editEmail, ""));
    EXPECT_EQ(again.screen.row(8), ChangeQuestion);
}

TEST(QuestionnaireWeb, FirstVisitShowsTheCurrentLineAndTheHaveQuestion) {
    QuestionnaireRun r;
    EXPECT_FALSE(r.run(editWebAddress, ""));
    EXPECT_TRUE(r.visits.webVisited);  // set before anything was answered
    EXPECT_EQ(r.rows(2, 9), headingThen(WebTitle, {
                                WebNoneRow,
                                "",
                                "",
                                WebHaveQuestion,
                                "",
                            }));

    QuestionnaireRun loop;
    EXPECT_FALSE(loop.run(editWebAddress, "y\rsite\rn\r"));
    EXPECT_EQ(loop.rows(6, 4), (Rows{WebNoneRow, "", ChangeQuestion, ""}));
}

TEST(QuestionnaireEducation, FirstVisitAsksAtOnceAndTheAnswerStartsInColumnOne) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editEducation, "Uni\ry\r"));
    EXPECT_EQ(r.rows(2, 12), headingThen(EducationTitle, {
                                 "",
                                 EducationQuestion1,
                                 EducationQuestion2,
                                 "Uni",
                                 "",
                                 "Your education level is:",
                                 "Uni",
                                 "",
                             }));
    EXPECT_TRUE(r.screen.rowShows(9, {{14, "Uni"}}));
    EXPECT_EQ(r.profile().education, "Uni");
}

// The five answers are a level, its rejection, "y" to the change question, a second level and its
// confirmation. The full form still lists "College", which shows that the rejected "Uni" was never
// stored. The listing pushes the education question down from row 7 to row 11.
TEST(QuestionnaireEducation, LoopBackIsTheFullFormAndKeepsTheEmptyPrompt) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editEducation, "Uni\rn\ry\rGrad\ry\r"));
    EXPECT_EQ(r.rows(5, 10), (Rows{
                                 "",
                                 "Your current education level is listed as:",
                                 "College",
                                 "",
                                 ChangeQuestion + " y",
                                 "",
                                 EducationQuestion1,
                                 EducationQuestion2,
                                 "Grad",
                                 "",
                             }));
    EXPECT_EQ(r.profile().education, "Grad");
}

TEST(QuestionnaireOccupation, FirstVisitAsksAtOnceOnTheSameLine) {
    QuestionnaireRun r;
    EXPECT_TRUE(r.run(editOccupation, "Chef\ry\r"));
    EXPECT_EQ(r.rows(2, 8), headingThen(OccupationTitle, {
                                "What is your current occupation? Chef",
                                "",
                                "Your occupation is:",
                                "Chef",
                            }));
    EXPECT_EQ(r.profile().occupation, "Chef");

    QuestionnaireRun loop;
    EXPECT_TRUE(loop.run(editOccupation, "Chef\rn\rn\r"));
    EXPECT_EQ(loop.rows(6, 4), (Rows{"Your current occupation is listed as:", "Pilot", "", ChangeQuestion + " n"}));
    EXPECT_EQ(loop.profile().occupation, "Pilot");
}

TEST(QuestionnaireAlias, IsNeverChangedWhateverRightsTheContextCarries) {
    QuestionnaireRun r;
    r.ctx.sysopMode = true;
    EXPECT_TRUE(r.run(editAlias, "NEW\r"));
    EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
    EXPECT_EQ(r.rows(6, 6), AliasRefusalRows);
    EXPECT_EQ(r.profile().alias, "ROVER");
}

// The screen is drawn straight to the console with no editor behind it. The full set of rows is
// compared first, then the colours and raw cells that plain row text cannot show.
TEST(WelcomeScreen, RowsColoursAndTheTwoTabBytes) {
    ScreenRun s;
    s.run([&] { showWelcomeScreen(s.con); });
    EXPECT_EQ(s.rows(), welcomeScreenThen({}));
    // The title bar's pieces.
    EXPECT_TRUE(
        s.rowShows(0, {{14, "Tavoril "}, {15, "1.0"}, colouredBlanks(2), {2, "-- "}, {14, "Create a New Profile"}}));
    EXPECT_TRUE(s.rowShows(1, {{4, std::string(77, '-')}}));
    // The tab bytes fill their own cells; the greeting follows ten blanks.
    EXPECT_EQ(s.con.screen().cell(2, 1).ch, 9);
    // Columns count from 0: one blank, two tab cells and ten blanks take up columns 0 to 12, which
    // puts the "T" in column 13. Expanding the tabs to tab stops would move it.
    EXPECT_EQ(s.con.screen().cell(2, 2).ch, 9);
    EXPECT_EQ(s.con.screen().cell(2, 13).ch, 'T');
    EXPECT_TRUE(s.rowShows(2, {{15, " \t\t          Thanks for calling!"}}));
    EXPECT_TRUE(s.rowShows(3, {{2, "This BBS maintains a database of user profiles to allow users to share"}}));
    // The trailing blanks are written, in colour 2, and nothing after them.
    EXPECT_TRUE(s.rowShows(
        5, {{2, "Our records show that you have not filled in your user profile.  Please"}, colouredBlanks(2)}));
    EXPECT_TRUE(
        s.rowShows(9, {{2, "We do ask that you please answer each question truthfully.  Some"}, colouredBlanks(2)}));
    // This row differs from rows 5 and 9: its blanks in colour 2 are followed by blanks in colour
    // 7.
    EXPECT_TRUE(s.rowShows(10, {{2, "information (such as your real name and gender) can be marked"},
                                colouredBlanks(2),
                                colouredBlanks(7)}));
    // The cursor row and colour are part of the result, because whatever is printed next continues
    // from them.
    EXPECT_EQ(s.con.screen().row(), 15);
    EXPECT_EQ(s.con.color(), 2);
}

}  // namespace
}  // namespace tavoril::test
