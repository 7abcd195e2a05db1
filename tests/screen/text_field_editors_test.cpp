// The five one-line text editors in the door: the e-mail editor step by
// step, and the differences of the family case by case.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/text_editors.hpp"
#include "field_editor_run.hpp"

namespace tavoril::test {
namespace {

using Rows = std::vector<std::string>;

// The last row with text on it.
std::string lastTextRow(const FieldEditorRun& r) {
    // Searches from the bottom up and gives an empty string for a blank screen. After a run that
    // stopped for lack of keys, this row is the question the editor is waiting at.
    const Rows all = r.screen.rows();
    const auto it = std::find_if(all.rbegin(), all.rend(), [](const std::string& s) { return !s.empty(); });
    return it == all.rend() ? std::string() : *it;
}

// Only whole rows count. A question that already has its answer behind it, or a value inside a
// longer sentence, is not a match.
long rowsEqualTo(const FieldEditorRun& r, const std::string& text) {
    const Rows all = r.screen.rows();
    return std::count(all.begin(), all.end(), text);
}

TEST(EmailEditor, ChangesTheAddressThroughEveryQuestion) {
    FieldEditorRun r;
    r.profile().email = "rover@bbs.example";
    EXPECT_TRUE(r.run(editEmail, "y\ry\rnew@host\ry\r"));
    EXPECT_EQ(r.screen.row(0), DoorHeaderTop);
    EXPECT_EQ(r.rows(2, 15), headingThen(EmailTitle, {
                                 "Your current email address is listed as rover@bbs.example.",
                                 "",
                                 ChangeQuestion + " y",
                                 "",
                                 EmailHaveQuestion + " y",
                                 "",
                                 "What should the new email address be? new@host",
                                 "",
                                 "You chose to use new@host as your email address.",
                                 "",
                                 "Is this correct? y",
                             }));
    EXPECT_TRUE(r.screen.rowShows(3, {{2, EmailTitle}}));
    EXPECT_TRUE(r.screen.rowShows(4, {{4, ShortRule}}));
    EXPECT_TRUE(r.screen.rowShows(
        6, {{2, "Your current email address is listed as "}, {11, "rover@bbs.example"}, {2, "."}}));
    EXPECT_TRUE(r.screen.rowShows(8, yesNoQuestion("Do you wish to change this information (", "y")));
    EXPECT_TRUE(r.screen.rowShows(12, {{15, "What should the new email address be?"}, {14, " new@host"}}));
    EXPECT_TRUE(r.screen.rowShows(
        14, {{2, "You chose to use "}, {11, "new@host"}, colouredBlanks(2), {2, "as your email address."}}));
    EXPECT_TRUE(r.screen.rowShows(16, {{15, "Is this correct?"}, {14, " y"}}));
    EXPECT_EQ(r.profile().email, "new@host");
}

TEST(EmailEditor, NoneIsShownAsNotListedAndAnEmptyAnswerKeepsIt) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editEmail, "y\ry\r\ry\r"));
    EXPECT_EQ(r.screen.row(6), EmailNoneRow);
    EXPECT_TRUE(r.screen.rowShows(6, {{2, EmailNoneRow}}));
    EXPECT_EQ(r.screen.row(14), "You chose to use < NONE > as your email address.");
    EXPECT_EQ(r.profile().email, "< NONE >");
}

TEST(EmailEditor, TypedNoneMarkIsStoredAsTyped) {
    FieldEditorRun r;
    r.profile().email = "a@b";
    // The mark gets no special treatment as input: typed at the value question it passes the
    // confirmation like any address and ends up equal to what a no at the have question stores.
    EXPECT_TRUE(r.run(editEmail, "y\ry\r< NONE >\ry\r"));
    EXPECT_EQ(r.profile().email, "< NONE >");
}

TEST(TextEditors, NoToTheHaveQuestionStoresNoneAtOnce) {
    for (auto editor : {editEmail, editWebAddress}) {
        FieldEditorRun r;
        r.profile().email = "a@b";
        r.profile().webAddress = "www.example";
        EXPECT_TRUE(r.run(editor, "y\rn\r"));
        // The keys stop at the no, so a confirmation, if asked, would stand on the screen without
        // an answer and be counted here.
        EXPECT_EQ(rowsEqualTo(r, "Is this correct?"), 0);
        const ProfileRecord& p = r.profile();
        // Both fields start with a value, so the inequality demands that exactly one became the
        // mark. It holds for either editor and also fails if one editor cleared both fields.
        EXPECT_TRUE((p.email == "< NONE >") != (p.webAddress == "< NONE >"));
    }
}

TEST(TextEditors, OtherAtTheHaveQuestionAsksOnlyItAgain) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editWebAddress, "y\r?\r"));
    // The change question appears once and the have question twice, one below the other: an
    // unclear answer goes back a single step and does not clear the screen.
    EXPECT_EQ(r.rows(8, 5), (Rows{ChangeQuestion + " y", "", WebHaveQuestion + " ?", "", WebHaveQuestion}));
}

// What differs between the five editors, written from their texts. The
// door's SYSOP runs them all, so the alias can be changed too.
struct EditorCase {
    const char* name;
    void (*editor)(EditorContext&);
    // A pointer to member lets one test body set and read whichever field the editor of the case
    // works on.
    std::string ProfileRecord::*field;
    std::string title;
    std::string current;  // the step 2 row for the value "old"
    std::string reach;    // the answers that lead to the value question
    std::string valueQuestionRow;  // its last row, before the answer
    // Both parts are empty for education and occupation, which show the chosen value alone on its
    // row. The expected row is then just the value.
    std::string chosenBefore, chosenAfter;  // the confirmation row of a value
    std::string tooLong;
    bool noStartsOver;  // else no asks for the value again on the same screen
    bool otherAsksValue;  // else other shows the confirmation again
};

const EditorCase Cases[] = {
    {"alias", editAlias, &ProfileRecord::alias, AliasTitle,
     "Your current alias is old.", "", "What should the new alias be (must be in ALL CAPS)?",
     "You chose to use the new alias ", ".", "The alias may only be 40 characters long.", false, false},
    {"email", editEmail, &ProfileRecord::email, EmailTitle,
     "Your current email address is listed as old.", "y\ry\r", "What should the new email address be?",
     "You chose to use ", " as your email address.", "The address may only be 40 characters long.", true, true},
    {"web", editWebAddress, &ProfileRecord::webAddress, WebTitle,
     "Your current web site is listed at old.", "y\ry\r", "What is the address for your web site?",
     "Your web site is at ", ".", "The address may only be 40 characters long.", true, true},
    {"education", editEducation, &ProfileRecord::education, EducationTitle,
     "Your current education level is listed as:", "y\r", EducationQuestionRows[1], "", "",
     "This information may only be 40 characters long.", true, false},
    {"occupation", editOccupation, &ProfileRecord::occupation, OccupationTitle,
     "Your current occupation is listed as:", "y\r", "What is your current occupation?", "", "",
     "This information may only be 40 characters long.", true, false},
};

// Runs one case from a known start: SYSOP mode, which the alias editor needs to accept a change,
// and "old" in the edited field. It keeps a reference to the case, so the case must outlive it;
// the entries of Cases do.
struct CaseRun : FieldEditorRun {
    explicit CaseRun(const EditorCase& c) : ec(c) {
        ctx.sysopMode = true;
        profile().*c.field = "old";
    }
    // Puts the leading answers in front, so tests write only the keys from the value question on.
    // For email, "new\r" becomes "y\ry\rnew\r".
    bool run(const std::string& keys) { return FieldEditorRun::run(ec.editor, ec.reach + keys); }
    const std::string& field() { return profile().*ec.field; }
    std::string chosen(const std::string& value) const { return ec.chosenBefore + value + ec.chosenAfter; }
    const EditorCase& ec;
};

TEST(TextEditors, HeadingAndCurrentValue) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CaseRun r(c);
        r.run("");
        EXPECT_EQ(r.rows(2, 5), headingThen(c.title, {c.current}));
        EXPECT_TRUE(r.screen.rowShows(3, {{2, c.title}}));
    }
}

TEST(TextEditors, FortyCharactersAreTakenAndFortyOneRefused) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // Forty is the longest value taken, so 40 and 41 characters test both sides of the limit.
        const std::string forty(40, 'x');
        CaseRun accepted(c);
        EXPECT_TRUE(accepted.run(forty + "\ry\r"));
        EXPECT_EQ(accepted.field(), forty);

        CaseRun refused(c);
        EXPECT_FALSE(refused.run(std::string(41, 'x') + "\r"));
        const Rows all = refused.screen.rows();
        const auto message = std::find(all.begin(), all.end(), c.tooLong);
        // Guards the two neighbours read next: the message must be found and must have a row above
        // and a row below it.
        ASSERT_TRUE(message != all.begin() && message != all.end() && message + 1 != all.end());
        EXPECT_EQ(*(message - 1), "");
        EXPECT_EQ(*(message + 1), "");
        EXPECT_TRUE(refused.screen.rowShows(static_cast<int>(message - all.begin()), {{2, c.tooLong}}));
        // The refusal leads back to the value question, not to the confirmation or to the start of
        // the editor.
        EXPECT_EQ(lastTextRow(refused), c.valueQuestionRow);
        EXPECT_EQ(refused.field(), "old");
    }
}

TEST(TextEditors, EmptyAnswerKeepsTheCurrentValue) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CaseRun r(c);
        EXPECT_TRUE(r.run("\ry\r"));
        // Where the value stands alone on its row, "old" is seen twice, once as the current value
        // and once as the chosen one. In the other editors both are parts of different sentences,
        // so the confirmation row is found once.
        EXPECT_EQ(rowsEqualTo(r, r.chosen("old")), c.chosenBefore.empty() ? 2 : 1);
        EXPECT_EQ(r.field(), "old");
    }
}

TEST(TextEditors, NoAtTheConfirmationStoresNothing) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CaseRun r(c);
        EXPECT_FALSE(r.run("new\rn\r"));
        EXPECT_EQ(r.screen.row(3), c.title);
        // Starting over clears the screen, so the confirmation of "new" is gone and the change
        // question waits again. Otherwise the confirmation stays and the value question follows
        // below it.
        if (c.noStartsOver) {
            EXPECT_EQ(r.screen.row(6), c.current);
            EXPECT_EQ(rowsEqualTo(r, r.chosen("new")), 0);
            EXPECT_EQ(lastTextRow(r), ChangeQuestion);
        } else {
            EXPECT_EQ(rowsEqualTo(r, r.chosen("new")), 1);
            EXPECT_EQ(lastTextRow(r), c.valueQuestionRow);
        }
        EXPECT_EQ(r.field(), "old");
    }
}

TEST(TextEditors, OtherAtTheConfirmationAsksAgain) {
    for (const EditorCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CaseRun r(c);
        EXPECT_FALSE(r.run("new\r?\r"));
        // After an unclear answer the value question comes again under the one confirmation, or
        // the confirmation itself is repeated, which makes two rows with "new". The alias belongs
        // to the second kind although its no asks for the value again.
        if (c.otherAsksValue) {
            EXPECT_EQ(rowsEqualTo(r, r.chosen("new")), 1);
            EXPECT_EQ(lastTextRow(r), c.valueQuestionRow);
        } else {
            EXPECT_EQ(rowsEqualTo(r, r.chosen("new")), 2);
            EXPECT_EQ(lastTextRow(r), "Is this correct?");
        }
        EXPECT_EQ(r.field(), "old");
    }
}

TEST(TextEditors, ChangeQuestionNoReturnsAndOtherStartsOver) {
    for (const EditorCase& c : Cases) {
        if (c.reach.empty()) continue;  // the alias has no change question
        SCOPED_TRACE(c.name);
        FieldEditorRun no;
        no.profile().*c.field = "old";
        EXPECT_TRUE(no.run(c.editor, "n\r"));
        EXPECT_EQ(no.profile().*c.field, "old");

        FieldEditorRun other;
        // The leading blank makes this neither yes nor no, since answers are not trimmed. Had the
        // screen not been cleared, the row would show two blanks before the y, one from the prompt
        // and one typed.
        EXPECT_FALSE(other.run(c.editor, " y\r"));
        EXPECT_EQ(other.screen.row(3), c.title);
        EXPECT_EQ(rowsEqualTo(other, ChangeQuestion + "  y"), 0);
        EXPECT_EQ(lastTextRow(other), ChangeQuestion);
    }
}

TEST(TextEditors, ValuesAreStoredExactlyAsTyped) {
    FieldEditorRun r;
    EXPECT_TRUE(r.run(editOccupation, "y\r \ry\r"));
    EXPECT_EQ(r.profile().occupation, " ");
    EXPECT_EQ(r.rows(6, 2), (Rows{"Your current occupation is listed as:", "Pilot"}));
    EXPECT_TRUE(r.screen.rowShows(7, {{11, "Pilot"}}));

    FieldEditorRun education;
    EXPECT_TRUE(education.run(editEducation, "y\r  Grad School \ry\r"));
    EXPECT_EQ(education.profile().education, "  Grad School ");
    // The door's prompt is one blank, so the answer starts in column 2.
    EXPECT_EQ(education.rows(11, 3), (Rows{EducationQuestionRows[0], EducationQuestionRows[1],
                                           "   Grad School"}));
}

TEST(AliasEditor, PlainCallerIsRefusedAndOnlyEnterGoesOn) {
    FieldEditorRun r;
    EXPECT_FALSE(r.run(editAlias, "yNEW\x1b[A\x1b"));
    EXPECT_EQ(r.rows(2, 10), headingThen(AliasTitle, AliasRefusalRows));
    EXPECT_TRUE(r.screen.rowShows(6, {{2, "Your current alias is "}, {11, "ROVER"}, {2, "."}}));
    EXPECT_TRUE(r.screen.rowShows(8, {{2, "You may not change your alias.  If you need to do so, please ask the"}}));
    EXPECT_EQ(r.screen.row(12), "");

    FieldEditorRun enter;
    EXPECT_TRUE(enter.run(editAlias, "yNEW\r"));
    EXPECT_EQ(enter.profile().alias, "ROVER");
}

TEST(AliasEditor, SysopNoAsksAgainOnTheSameScreenAndLowerCaseIsKept) {
    FieldEditorRun r;
    r.ctx.sysopMode = true;
    EXPECT_TRUE(r.run(editAlias, "newname\rn\rlower\ry\r"));
    EXPECT_EQ(r.rows(2, 16), headingThen(AliasTitle, {
                                 "Your current alias is ROVER.",
                                 "",
                                 "What should the new alias be (must be in ALL CAPS)? newname",
                                 "",
                                 "You chose to use the new alias newname.",
                                 "",
                                 "Is this correct? n",
                                 "What should the new alias be (must be in ALL CAPS)? lower",
                                 "",
                                 "You chose to use the new alias lower.",
                                 "",
                                 "Is this correct? y",
                             }));
    EXPECT_TRUE(r.screen.rowShows(8, {{15, "What should the new alias be (must be in ALL CAPS)? "}, {14, "newname"}}));
    EXPECT_TRUE(r.screen.rowShows(12, {{15, "Is this correct? "}, {14, "n"}}));  // form B: the answer after "? "
    EXPECT_EQ(r.profile().alias, "lower");
}

}  // namespace
}  // namespace tavoril::test
