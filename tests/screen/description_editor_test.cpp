#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editors/description_editor.hpp"
#include "field_editor_run.hpp"

namespace tavoril::test {
namespace {

// The leading blanks are part of the expected row, since rows are compared from column 0.
const std::string Title = "        EDIT DESCRIPTION";
const std::string LineQuestion = "Which line do you wish to change (0 to end, 11 for all)?";
const std::string SingleRuler = "------------------------------------------You may type to here--V";
// This ruler differs from the single-line one because each line here is typed behind its number,
// as in " 1 first", which shifts the text to the right.
const std::string AllRuler = "Line-----------------------------------------You may type to here--V";
const std::string Truncated = "Line exceeds limits and has been truncated.";
const std::string Intro1 = "You now have ten lines to tell us about yourself.  What do you do for";
const std::string Intro2 = "fun?  What's your background like?  Why do you BBS?  What are your goals";
const std::string Intro3 = "in life?  Just share whatever you feel like sharing; it doesn't matter.";
// The header takes the rows above 2, the framed title rows 2 to 4, a blank row 5, the heading row
// 6, the ten lines rows 7 to 16 and the rule row 17, which puts the question on row 18. The review
// of all ten lines has the same layout, so its question lands here too.
constexpr int QuestionRow = 18;

// The questionnaire's introduction to the ten lines, from the empty line
// before it to the first line number.
const std::vector<std::string> QuestionnaireIntroduction = {
    "",
    Intro1,
    Intro2,
    Intro3,
    "You may use up to 65 characters.  Press <ENTER> when you are done.",
    AllRuler,
    " 1",
};
const std::vector<Piece> QuestionnaireEnterRow = {
    {10, "You may use up to 65 characters.  Press "}, {15, "<ENTER>"}, {10, " when you are done."}};

using Lines = std::array<std::string, 10>;

// The line question with the answer typed after it.
std::vector<Piece> lineQuestion(const std::string& answer) {
    // The answer is echoed in colour 14 after one blank, which belongs to the same piece.
    return {{15, "Which line do you wish to change ("}, {10, "0 "}, {15, "to end, "}, {10, "11 "},
            {15, "for all)?"},  {14, " " + answer}};
}

Lines numberedLines(const std::string& stem) {
    Lines lines;
    // Every line gets a different text, "old 1" in element 0 up to "old 10" in element 9, so a
    // line stored in the wrong place shows up.
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = stem + std::to_string(i + 1);
    return lines;
}

// Each run starts with a full description of known lines, so a test can tell whether the editor
// changed any of them. The form picks the door's or the questionnaire's wording and colours.
struct DescriptionRun : FieldEditorRun {
    explicit DescriptionRun(EditorForm form = EditorForm::Door) : FieldEditorRun(form) {
        profile().description = numberedLines("old ");
    }
};

// Ten typed lines, one Enter each.
std::string typedLines(const Lines& lines) {
    std::string keys;
    // An empty line still contributes its Enter, so ten elements answer ten prompts.
    for (const std::string& line : lines) keys += line + "\r";
    return keys;
}

TEST(DescriptionEditor, NumberedViewAndLineQuestion) {
    DescriptionRun r;
    EXPECT_TRUE(r.run(editDescription, "0\r"));
    EXPECT_EQ(r.screen.row(0), DoorHeaderTop);
    EXPECT_EQ(r.rows(2, 17), headingThen(Title, {
                                 "Your current description is:",
                                 "[ 1 ]old 1",
                                 "[ 2 ]old 2",
                                 "[ 3 ]old 3",
                                 "[ 4 ]old 4",
                                 "[ 5 ]old 5",
                                 "[ 6 ]old 6",
                                 "[ 7 ]old 7",
                                 "[ 8 ]old 8",
                                 "[ 9 ]old 9",
                                 "[ 10 ]old 10",
                                 LongRule,
                                 LineQuestion + " 0",
                             }));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your current description is:"}}));
    EXPECT_TRUE(r.screen.rowShows(9, {{14, "["}, {2, " 3 "}, {14, "]"}, {11, "old 3"}}));
    EXPECT_TRUE(r.screen.rowShows(16, {{14, "["}, {2, " 10 "}, {14, "]"}, {11, "old 10"}}));
    EXPECT_TRUE(r.screen.rowShows(17, {{4, LongRule}}));
    EXPECT_TRUE(r.screen.rowShows(QuestionRow, lineQuestion("0")));
}

TEST(DescriptionEditor, NumberBelowOneOrNoNumberEnds) {
    for (const char* answer : {"0", "-3", "", "word", "0.5", " -1 line"}) {
        SCOPED_TRACE(answer);
        DescriptionRun r;
        EXPECT_TRUE(r.run(editDescription, std::string(answer) + "\r"));
        EXPECT_EQ(r.profile().description, numberedLines("old "));
    }
}

TEST(DescriptionEditor, NumberAboveElevenOrAFractionRedrawsTheView) {
    for (const char* answer : {"12", "99", "10.5", "1.5", "11.5"}) {
        SCOPED_TRACE(answer);
        DescriptionRun r;
        EXPECT_FALSE(r.run(editDescription, std::string(answer) + "\r"));
        EXPECT_EQ(r.screen.row(3), Title);
        EXPECT_EQ(r.screen.row(QuestionRow), LineQuestion);
        // The view is drawn without any error text under the question.
        EXPECT_EQ(r.screen.row(QuestionRow + 1), "");

        // A second run answers 0 after the refused number, which shows that the editor was still
        // asking and had stored nothing.
        DescriptionRun ended;
        EXPECT_TRUE(ended.run(editDescription, std::string(answer) + "\r0\r"));
        EXPECT_EQ(ended.profile().description, numberedLines("old "));
    }
}

TEST(DescriptionEditor, SingleLineInstructionsRulerAndConfirmation) {
    DescriptionRun r;
    // The keys stop before the confirmation is answered, so the editor is left waiting there.
    EXPECT_FALSE(r.run(editDescription, "3\rI fly kites.\r"));
    // The view already fills the screen down to row 18 and ten more rows follow, so the 25-row
    // screen has scrolled. Rows are therefore counted from the bottom, and the ten checked here
    // are rows 15 to 24.
    EXPECT_EQ(r.bottomRows(10), (std::vector<std::string>{
                                    "",
                                    "Enter the new information for line  3 .  You may use up to 65",
                                    "characters.  Press <ENTER> when you are done.",
                                    SingleRuler,
                                    "I fly kites.",
                                    "",
                                    "Line  3  will now read:",
                                    "I fly kites.",
                                    "",
                                    "Is this correct?",
                                }));
    EXPECT_TRUE(r.screen.rowShows(16, {{15, "Enter the new information for line  3 .  You may use up to 65"}}));
    EXPECT_TRUE(r.screen.rowShows(
        17, {{15, "characters.  Press "}, {2, "<ENTER>"}, colouredBlanks(15), {15, "when you are done."}}));
    EXPECT_TRUE(r.screen.rowShows(18, {{4, SingleRuler}}));
    EXPECT_TRUE(r.screen.rowShows(19, {{14, "I fly kites."}}));
    EXPECT_TRUE(r.screen.rowShows(21, {{2, "Line  3  will now read:"}}));
    EXPECT_TRUE(r.screen.rowShows(22, {{11, "I fly kites."}}));
    EXPECT_TRUE(r.screen.rowShows(24, {{15, "Is this correct?"}}));
    EXPECT_EQ(r.profile().description[2], "old 3");
}

TEST(DescriptionEditor, YesStoresTheLineAndRedrawsTheView) {
    DescriptionRun r;
    EXPECT_FALSE(r.run(editDescription, "3\rI fly kites.\ry\r"));
    EXPECT_EQ(r.screen.row(9), "[ 3 ]I fly kites.");
    EXPECT_EQ(r.screen.row(QuestionRow), LineQuestion);
    // The editor is still at its question here, so the line was stored at the confirmation and
    // does not wait for the editor to end.
    EXPECT_EQ(r.profile().description[2], "I fly kites.");
}

TEST(DescriptionEditor, SixtyFiveCharactersAreTakenWithoutAMessage) {
    DescriptionRun r;
    // Exactly the limit: 65 characters must pass whole, and the confirmation must follow after a
    // single blank row, with no message between.
    const std::string text(65, 'a');
    EXPECT_FALSE(r.run(editDescription, "10\r" + text + "\r"));
    EXPECT_EQ(r.bottomRows(6), (std::vector<std::string>{
                                   text,
                                   "",
                                   "Line  10  will now read:",
                                   text,
                                   "",
                                   "Is this correct?",
                               }));

    DescriptionRun stored;
    EXPECT_TRUE(stored.run(editDescription, "10\r" + text + "\ry\r0\r"));
    EXPECT_EQ(stored.profile().description[9], text);
}

TEST(DescriptionEditor, SixtySixCharactersAreCutWithTheBlinkingMessage) {
    DescriptionRun r;
    // The differing last character shows which end is cut: the 65 b's stay and the c goes.
    const std::string text = std::string(65, 'b') + "c";
    EXPECT_FALSE(r.run(editDescription, "1\r" + text + "\r"));
    // The typed row keeps all 66 characters, since the cut comes after Enter; the shortened text
    // first appears under the confirmation heading.
    EXPECT_EQ(r.bottomRows(9), (std::vector<std::string>{
                                   text,
                                   "",
                                   Truncated,
                                   "",
                                   "",
                                   "Line  1  will now read:",
                                   std::string(65, 'b'),
                                   "",
                                   "Is this correct?",
                               }));
    // 25 is colour 9 plus 16, the blinking form of that text colour.
    EXPECT_TRUE(r.screen.rowShows(18, {{25, Truncated}}));

    DescriptionRun stored;
    EXPECT_TRUE(stored.run(editDescription, "1\r" + text + "\ry\r0\r"));
    EXPECT_EQ(stored.profile().description[0], std::string(65, 'b'));
}

TEST(DescriptionEditor, EmptyLineIsStoredEmpty) {
    DescriptionRun r;
    r.profile().description[0].assign(1, ' ');
    EXPECT_TRUE(r.run(editDescription, "1\r\ry\r0\r"));
    EXPECT_EQ(r.profile().description[0], "");
}

TEST(DescriptionEditor, NoAtTheLineConfirmationKeepsTheLine) {
    DescriptionRun r;
    EXPECT_FALSE(r.run(editDescription, "5\rnew text\rno\r"));
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.screen.row(11), "[ 5 ]old 5");
    EXPECT_EQ(r.screen.row(QuestionRow), LineQuestion);
    EXPECT_EQ(r.profile().description[4], "old 5");
}

TEST(DescriptionEditor, OtherAtTheLineConfirmationAsksAgain) {
    DescriptionRun r;
    EXPECT_FALSE(r.run(editDescription, "5\rnew text\rx\r"));
    // The repeated question follows below the rejected answer without clearing the screen. The
    // review of all ten lines behaves differently and is drawn again from the top.
    EXPECT_EQ(r.bottomRows(6), (std::vector<std::string>{
                                   "Is this correct? x",
                                   "",
                                   "Line  5  will now read:",
                                   "new text",
                                   "",
                                   "Is this correct?",
                               }));
    EXPECT_EQ(r.profile().description[4], "old 5");
}

TEST(DescriptionEditor, AllLinesInstructionsInTheDoor) {
    DescriptionRun r;
    EXPECT_FALSE(r.run(editDescription, "11\r"));
    // The entry begins under the view instead of on a fresh screen, so it too is checked from the
    // bottom.
    EXPECT_EQ(r.bottomRows(8), (std::vector<std::string>{
                                   "",
                                   Intro1,
                                   Intro2,
                                   Intro3,
                                   "You may use up to 65 characters.  Press <ENTER> when",
                                   "you are done.",
                                   AllRuler,
                                   " 1",
                               }));
    EXPECT_TRUE(r.screen.rowShows(18, {{15, Intro1}}));
    EXPECT_TRUE(r.screen.rowShows(21, {{15, "You may use up to 65 characters.  Press "}, {10, "<ENTER>"}, {15, " when"}}));
    EXPECT_TRUE(r.screen.rowShows(22, {{15, "you are done."}}));
    EXPECT_TRUE(r.screen.rowShows(23, {{4, AllRuler}}));
    EXPECT_TRUE(r.screen.rowShows(24, {{15, " 1"}}));
}

TEST(DescriptionEditor, AllLinesCutsAnOverlongLineBeforeTheNextNumber) {
    DescriptionRun r;
    const std::string longLine(70, 'z');
    EXPECT_FALSE(r.run(editDescription, "11\rfirst\r" + longLine + "\r"));
    EXPECT_EQ(r.bottomRows(6), (std::vector<std::string>{
                                   " 1 first",
                                   " 2 " + longLine,
                                   "",
                                   Truncated,
                                   "",
                                   " 3",
                               }));
    EXPECT_TRUE(r.screen.rowShows(22, {{25, Truncated}}));
    EXPECT_TRUE(r.screen.rowShows(20, {{15, " 2 "}, {14, longLine}}));
}

TEST(DescriptionEditor, AllLinesReviewYesReplacesAllTen) {
    DescriptionRun r;
    // The ten lines include an empty one and one five characters too long, so a single pass covers
    // both. The review must show them as they will be stored: the fourth empty, the tenth cut from
    // 70 to 65.
    Lines typed = numberedLines("new ");
    typed[3] = "";
    typed[9] = std::string(70, 'q');
    EXPECT_FALSE(r.run(editDescription, "11\r" + typedLines(typed)));
    Lines stored = typed;
    stored[9] = std::string(65, 'q');
    std::vector<std::string> review = {"", "Your new description will read:"};
    review.insert(review.end(), stored.begin(), stored.end());
    review.push_back(LongRule);
    review.push_back("Is this correct?");
    EXPECT_EQ(r.screen.row(3), Title);
    // Fourteen rows from row 5: the blank, the heading, ten lines, the rule and the question. The
    // review has a fresh screen to itself, so the message about the cut tenth line is gone.
    EXPECT_EQ(r.rows(5, 14), review);
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your new description will read:"}}));
    EXPECT_TRUE(r.screen.rowShows(7, {{11, "new 1"}}));
    EXPECT_TRUE(r.screen.rowShows(17, {{4, LongRule}}));
    // Nothing reaches the profile while the review waits; a yes then replaces all ten lines.
    EXPECT_EQ(r.profile().description, numberedLines("old "));

    DescriptionRun yes;
    // The result is false although the lines were accepted, because yes leads back to the line
    // question and the keys end there.
    EXPECT_FALSE(yes.run(editDescription, "11\r" + typedLines(typed) + "y\r"));
    EXPECT_EQ(yes.profile().description, stored);
    EXPECT_EQ(yes.screen.row(QuestionRow), LineQuestion);
}

TEST(DescriptionEditor, AllLinesReviewNoKeepsTheOldLines) {
    DescriptionRun r;
    // The 0 is needed after the no, since refusing the lines also returns to the numbered view.
    EXPECT_TRUE(r.run(editDescription, "11\r" + typedLines(numberedLines("new ")) + "n\r0\r"));
    EXPECT_EQ(r.profile().description, numberedLines("old "));
}

TEST(DescriptionEditor, AllLinesReviewOtherDrawsTheReviewAgain) {
    DescriptionRun r;
    EXPECT_FALSE(r.run(editDescription, "11\r" + typedLines(numberedLines("new ")) + "what\r"));
    EXPECT_EQ(r.screen.row(3), Title);
    EXPECT_EQ(r.screen.row(6), "Your new description will read:");
    EXPECT_EQ(r.screen.row(QuestionRow), "Is this correct?");
    // The answer "what" is gone and nothing stands below the question, which shows a redraw and
    // not a second question underneath.
    EXPECT_EQ(r.screen.row(QuestionRow + 1), "");

    DescriptionRun yes;
    // The typed lines must survive the rejected answer, so that a later yes stores them without
    // their being typed again.
    EXPECT_TRUE(yes.run(editDescription,
                        "11\r" + typedLines(numberedLines("new ")) + "what\ry\r0\r"));
    EXPECT_EQ(yes.profile().description, numberedLines("new "));
}

// The questionnaire's introduction follows the occupation answer on the
// same screen, in its own colours and one line shorter.
TEST(DescriptionEditor, AskDescriptionStartsAtTheAllLinesFlowWithoutClearing) {
    DescriptionRun r(EditorForm::Questionnaire);
    r.screen.con.print("What is your current occupation? Pilot");
    r.screen.con.newLine();
    EXPECT_FALSE(r.run(askDescription, ""));
    EXPECT_EQ(r.screen.row(0), "What is your current occupation? Pilot");
    EXPECT_EQ(r.rows(1, 7), QuestionnaireIntroduction);
    EXPECT_EQ(r.screen.row(8), "");
    EXPECT_TRUE(r.screen.rowShows(2, {{10, Intro1}}));
    EXPECT_TRUE(r.screen.rowShows(4, {{10, Intro3}}));
    EXPECT_TRUE(r.screen.rowShows(5, QuestionnaireEnterRow));
    EXPECT_TRUE(r.screen.rowShows(6, {{4, AllRuler}}));
    EXPECT_TRUE(r.screen.rowShows(7, {{15, " 1"}}));
}

TEST(DescriptionEditor, AskDescriptionReviewAnswersBothLeadToTheNumberedView) {
    for (const char* answer : {"y", "n"}) {
        SCOPED_TRACE(answer);
        DescriptionRun r(EditorForm::Questionnaire);
        // Even an accepted description does not finish askDescription; both answers go on to the
        // numbered view and its question.
        EXPECT_FALSE(r.run(askDescription, typedLines(numberedLines("new ")) + answer + "\r"));
        EXPECT_EQ(r.screen.row(0), QuestionnaireHeaderTop);
        EXPECT_EQ(r.screen.row(6), "Your current description is:");
        EXPECT_EQ(r.screen.row(QuestionRow), LineQuestion);
        EXPECT_EQ(r.profile().description,
                  numberedLines(std::string(answer) == "y" ? "new " : "old "));
    }
}

TEST(DescriptionEditor, AskDescriptionIsLeftOnlyWithANumberBelowOne) {
    const std::string lines = typedLines(numberedLines("new "));
    const std::string keys = lines + "y\r12\r4.5\r2\rtwo\ry\r11\r";
    DescriptionRun r(EditorForm::Questionnaire);
    EXPECT_FALSE(r.run(askDescription, keys));
    // 11 again brings the questionnaire's introduction.
    EXPECT_EQ(r.bottomRows(7), QuestionnaireIntroduction);
    EXPECT_TRUE(r.screen.rowShows(19, {{10, Intro1}}));
    EXPECT_TRUE(r.screen.rowShows(22, QuestionnaireEnterRow));

    DescriptionRun waiting(EditorForm::Questionnaire);
    EXPECT_FALSE(waiting.run(askDescription, keys + lines + "n\r"));
    EXPECT_EQ(waiting.screen.row(QuestionRow), LineQuestion);

    DescriptionRun ended(EditorForm::Questionnaire);
    EXPECT_TRUE(ended.run(askDescription, keys + lines + "n\r0\r"));
    Lines expected = numberedLines("new ");
    expected[1] = "two";
    EXPECT_EQ(ended.profile().description, expected);
}

}  // namespace
}  // namespace tavoril::test
