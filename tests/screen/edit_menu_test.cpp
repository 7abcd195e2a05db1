// The door's edit menu and create-new-profile flow, and the questionnaire's
// review menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/profile_fields.hpp"
#include "editors/card_rows.hpp"
#include "editors/edit_menu.hpp"
#include "editors/field_rows.hpp"
#include "field_editor_run.hpp"
#include "profile_record_print.hpp"
#include "run/local_time.hpp"

namespace tavoril::test {
namespace {

using Rows = std::vector<std::string>;

// Drives the edit menu and the questionnaire's review menu with typed keys and compares the screen
// and the profile table afterwards. MenuRun extends the field editor's set-up with the session
// values the edit menu shares with the viewer. A run returns true when the menu ended by itself
// and false when it still waited after the last key, so many tests stop on purpose in the middle
// of a dialogue. Keys that must do nothing are checked by comparing the whole terminal output with
// that of a run without keys.
const std::string TitleRule(77, '-');

// Rows 2 to 21 of the menu in both forms: the profile MenuRun makes, each
// field row with its key.
const Rows MenuProfileRows = {
    "[1] User: ROVER",
    "[2] Real Name: < CONFIDENTIAL >",
    "[3] Email Address: < NONE >",
    "[4] WWW Site Address: < NONE >",
    "[5] Birthday: < UNDISCLOSED >",
    "[6] Gender: < UNDISCLOSED >",
    "[7] Education: College",
    "[8] Occupation: Pilot",
    "[9] About ROVER:",
    "I fly.",
    "", "", "", "", "", "", "", "",
    "last line",
    LongRule,
};

struct MenuRun : FieldEditorRun {
    explicit MenuRun(EditorForm form = EditorForm::Door) : FieldEditorRun(form) {
        // Ten lines that mix an empty string with single blanks; both read as empty rows on the
        // screen. They fill rows 11 to 20, and the text in the last one shows that the card draws
        // all ten.
        profile().description = {"I fly.", "", " ", " ", " ", " ", " ", " ", " ", "last line"};
    }

    // A second caller; the first profile stays the one whose menu is open
    // unless a test opens another.
    void addOther() {
        ProfileRecord& p = table[table.append({})];
        p = profile();
        p.alias = "OTHER";
        p.occupation = "Baker";
    }

    bool runMenu(std::string keys) {
        screen.type(std::move(keys));
        return screen.run([&] { editMenu(ctx, session); });
    }
    bool runReview(std::string keys) {
        screen.type(std::move(keys));
        return screen.run([&] { reviewMenu(ctx); });
    }

    int viewedIndex = 1;
    bool redrawViewer = false;
    // The session refers to the two members above, so a test sets them before the run and reads
    // what the menu left in them afterwards. The 1 between them is the caller's own index, which
    // is separate from ctx.editIndex, the profile being edited.
    MenuSession session{viewedIndex, 1, redrawViewer};
};

TEST(EditMenu, RowsAndColours) {
    MenuRun r;
    EXPECT_FALSE(r.runMenu(""));
    EXPECT_TRUE(r.redrawViewer);
    EXPECT_EQ(r.rows(0, 2), (Rows{"Tavoril 1.0a -- Profile Edit", TitleRule}));
    EXPECT_EQ(r.rows(2, 20), MenuProfileRows);
    EXPECT_EQ(r.screen.row(22), "Which option (C to create a new profile, <ESC> or X to end)?");
    EXPECT_TRUE(r.screen.rowShows(0, {{14, "Tavoril 1.0a"}, colouredBlanks(2), {2, "-- "}, {14, "Profile Edit"}}));
    EXPECT_TRUE(r.screen.rowShows(1, {{4, TitleRule}}));
    const std::pair<std::string, std::string> fields[] = {
        {"User: ", "ROVER"},       {"Real Name: ", "< CONFIDENTIAL >"},  {"Email Address: ", "< NONE >"},
        {"WWW Site Address: ", "< NONE >"}, {"Birthday: ", "< UNDISCLOSED >"}, {"Gender: ", "< UNDISCLOSED >"},
        {"Education: ", "College"}, {"Occupation: ", "Pilot"}};
    int row = 2;
    for (const auto& [label, value] : fields) {
        const std::string key(1, static_cast<char>('0' + row - 1));
        EXPECT_TRUE(r.screen.rowShows(row++, {{14, "["}, {10, key}, {14, "] "}, {2, label}, {11, value}}));
    }
    EXPECT_TRUE(r.screen.rowShows(10, {{14, "["}, {10, "9"}, {14, "] "}, {2, "About "}, {11, "ROVER"}, {2, ":"}}));
    EXPECT_TRUE(r.screen.rowShows(11, {{11, "I fly."}}));
    EXPECT_TRUE(r.screen.rowShows(20, {{11, "last line"}}));
    EXPECT_TRUE(r.screen.rowShows(21, {{4, LongRule}}));
    EXPECT_TRUE(r.screen.rowShows(22, {{15, "Which option ("},
                                       {10, "C "},
                                       {15, "to create a new profile, "},
                                       {10, "<ESC>"},
                                       colouredBlanks(15),
                                       {15, "or "},
                                       {10, "X"},
                                       colouredBlanks(15),
                                       {15, "to end)? "}}));
    EXPECT_EQ(r.screen.con.screen().column(), 61);
    EXPECT_EQ(r.screen.con.color(), 14);
}

// Each key opens the editor of the field its row shows: the labels and the
// editors' titles as the caller reads them.
TEST(EditMenu, KeyNOpensTheEditorOfRowN) {
    struct Row {
        std::string label;
        std::string title;
    };
    const Row rows[] = {
        {"[1] User: ", std::string(11, ' ') + "EDIT ALIAS"},
        {"[2] Real Name: ", std::string(11, ' ') + "EDIT NAME"},
        {"[3] Email Address: ", std::string(11, ' ') + "EDIT EMAIL ADDRESS"},
        {"[4] WWW Site Address: ", std::string(6, ' ') + "EDIT WEB PAGE ADDRESS"},
        {"[5] Birthday: ", std::string(8, ' ') + "EDIT DATE OF BIRTH"},
        {"[6] Gender: ", std::string(11, ' ') + "EDIT GENDER"},
        {"[7] Education: ", std::string(6, ' ') + "EDIT EDUCATION LEVEL"},
        {"[8] Occupation: ", std::string(9, ' ') + "EDIT OCCUPATION"},
        {"[9] About ", std::string(8, ' ') + "EDIT DESCRIPTION"},
    };
    MenuRun menu;
    // Run without keys, so its screen stays on the menu and supplies the labels for the whole
    // loop.
    menu.runMenu("");
    for (int n = 1; n <= 9; ++n) {
        const Row& row = rows[n - 1];
        // Key n belongs to row n + 1, so key 1 is checked against row 2. Only the label's length
        // is compared, which leaves the field's value out.
        EXPECT_EQ(menu.screen.row(n + 1).substr(0, row.label.size()), row.label);
        // A fresh run for each key, because the one before is left inside an open editor.
        MenuRun r;
        EXPECT_FALSE(r.runMenu(std::to_string(n))) << n;
        EXPECT_EQ(r.screen.row(3), row.title) << "key " << n;
    }
}

// A field the record gains needs its row on the card as well.
TEST(EditMenu, EveryFieldOfTheRecordHasARow) {
    const std::span<const CardRow> fieldRows(CardRows, std::size(ProfileFields));
    for (const ProfileField& field : ProfileFields) {
        EXPECT_EQ(std::ranges::count(fieldRows, field.member, &CardRow::value), 1) << field.keyword;
    }
}

TEST(EditMenu, XxAndEscapeLeave) {
    for (const char* key : {"X", "x", "\x1b"}) {
        MenuRun r;
        EXPECT_TRUE(r.runMenu(key)) << key;
        EXPECT_EQ(r.viewedIndex, 1);
    }
}

TEST(EditMenu, KeysWithoutAMeaningChangeNothingOnTheScreen) {
    MenuRun quiet;
    quiet.runMenu("");
    MenuRun r;
    // The last two are the sequences terminals send for cursor up and F1. Both begin with the byte
    // of the Escape key, so a menu that took that byte alone would leave and the run would return
    // true.
    EXPECT_FALSE(r.runMenu("0aZq!\t\r\x1b[A\x1bOP"));
    // Comparing the output, and not just the final rows, also catches a redraw that ends in the
    // same picture.
    EXPECT_EQ(r.screen.terminal.output(), quiet.screen.terminal.output());
    EXPECT_EQ(r.screen.rows(), quiet.screen.rows());
    EXPECT_EQ(r.screen.con.screen().column(), 61);
}

TEST(EditMenu, AnEditorRunsAndTheMenuShowsTheNewValue) {
    MenuRun r;
    // 3 opens the e-mail editor, two yes answers lead to the input, the address is typed and
    // confirmed with a third yes, and x leaves the redrawn menu.
    EXPECT_TRUE(r.runMenu("3y\ry\rnew@host\ry\rx"));
    EXPECT_EQ(r.screen.row(0), "Tavoril 1.0a -- Profile Edit");
    EXPECT_EQ(r.screen.row(4), "[3] Email Address: new@host");
    EXPECT_EQ(r.profile().email, "new@host");
}

// The moment a save weighs against another node's change of the field.
TEST(EditMenu, AChangeIsStampedWhenItIsConfirmedAndOnlyItsField) {
    MenuRun r;
    const ConfirmedAt before = microsecondsNow();
    EXPECT_TRUE(r.runMenu("3y\ry\rnew@host\ry\r8n\rx"));
    const ConfirmedAt after = microsecondsNow();
    const FieldTimes stamped = r.table.confirmedTimes(1, 0);
    for (std::size_t f = 0; f < MergedFields; ++f) {
        const bool email = f < std::size(ProfileFields) && ProfileFields[f].member == &ProfileRecord::email;
        if (email) {
            EXPECT_GE(stamped[f], before);
            EXPECT_LE(stamped[f], after);
        } else {
            EXPECT_EQ(stamped[f], 0) << "field " << f << ", kept as it was";
        }
    }
}

TEST(EditMenu, SysopEditsTheProfileTheMenuWasOpenedOn) {
    MenuRun r;
    r.addOther();
    r.ctx.sysopMode = true;
    r.ctx.editIndex = 2;
    // The viewed and the edited profile are both 2 while the caller's own index stays 1. This is
    // how the tests stand for a SYSOP in somebody else's profile.
    r.viewedIndex = 2;
    EXPECT_TRUE(r.runMenu("8y\rSailor\ry\rX"));
    EXPECT_EQ(r.screen.row(2), "[1] User: OTHER");
    EXPECT_EQ(r.table[2].occupation, "Sailor");
    EXPECT_EQ(r.table[1].occupation, "Pilot");
}

TEST(CreateNewProfile, ShowsTheSysopsOwnCardFromAnotherProfilesMenu) {
    MenuRun r;
    r.addOther();
    r.ctx.sysopMode = true;
    r.ctx.editIndex = 2;
    r.viewedIndex = 2;
    EXPECT_FALSE(r.runMenu("C"));
    // C moves the viewer from profile 2 to the caller's own as soon as the question is shown,
    // before it is answered.
    EXPECT_EQ(r.viewedIndex, 1);
    // The card has no key numbers here, since its fields cannot be chosen. The question takes two
    // rows, 22 and 23, so there are 24 rows to compare where the menu has 23.
    EXPECT_EQ(r.rows(0, 24), (Rows{
                                 "Tavoril 1.0a -- Create a New Profile",
                                 TitleRule,
                                 "User: ROVER",
                                 "Real Name: < CONFIDENTIAL >",
                                 "Email Address: < NONE >",
                                 "WWW Site Address: < NONE >",
                                 "Birthday: < UNDISCLOSED >",
                                 "Gender: < UNDISCLOSED >",
                                 "Education: College",
                                 "Occupation: Pilot",
                                 "About ROVER:",
                                 "I fly.",
                                 "", "", "", "", "", "", "", "",
                                 "last line",
                                 LongRule,
                                 "Creating a new profile will completely destroy this one.  Are you SURE",
                                 "you want to do this (Y/N)?",
                             }));
    EXPECT_TRUE(r.screen.rowShows(2, {{2, "User: "}, {11, "ROVER"}}));
    EXPECT_TRUE(r.screen.rowShows(10, {{2, "About "}, {11, "ROVER"}, {2, ":"}}));
    EXPECT_TRUE(r.screen.rowShows(22, {{15, "Creating a new profile will completely destroy this one.  Are you SURE"}}));
    EXPECT_TRUE(r.screen.rowShows(23, yesNoQuestion("you want to do this (", "")));
}

// A SYSOP who deleted his own profile owns none: C must not run the nine
// editors over the empty slot 0, whose answers would never be saved.
TEST(CreateNewProfile, NothingHappensWithoutAProfileOfOnesOwn) {
    MenuRun quiet;
    quiet.addOther();
    quiet.ctx.sysopMode = true;
    quiet.ctx.editIndex = 2;
    quiet.runMenu("");
    MenuRun r;
    r.addOther();
    r.ctx.sysopMode = true;
    r.ctx.editIndex = 2;
    r.session.currentUserIndex = 0;
    // Both spellings are ignored and the menu goes on waiting. The viewed index must stay 1 as
    // well, because following the own index would set it to 0.
    EXPECT_FALSE(r.runMenu("Cc"));
    EXPECT_EQ(r.screen.terminal.output(), quiet.screen.terminal.output());
    EXPECT_EQ(r.viewedIndex, 1);
}

TEST(CreateNewProfile, YesRunsTheNineEditorsOnTheSysopsOwnProfile) {
    MenuRun r;
    r.addOther();
    r.ctx.sysopMode = true;
    r.ctx.editIndex = 2;
    r.viewedIndex = 2;
    const std::string answers =
        "NEWSYS\ry\r"  // alias
        "n\r"          // real name: not displayed
        "n\r"          // e-mail unchanged
        "n\r"          // web address unchanged
        "y\r"          // the birthday is correct
        "m\ry\r"       // gender
        "n\r"          // education unchanged
        "y\rDiver\ry\r"  // occupation
        "0\r";         // description: leave
    ProfileRecord own = r.table[1];
    own.alias = "NEWSYS";
    own.gender = "Male";
    own.occupation = "Diver";
    const ProfileRecord other = r.table[2];
    EXPECT_TRUE(r.runMenu("C" "yes\r" + answers + "x"));
    EXPECT_EQ(r.ctx.editIndex, 1);
    EXPECT_EQ(r.viewedIndex, 1);
    EXPECT_TRUE(r.redrawViewer);
    EXPECT_EQ(r.table[1], own);
    EXPECT_EQ(r.table[2], other);
    // The menu afterwards is drawn on his own profile.
    EXPECT_EQ(r.screen.row(0), "Tavoril 1.0a -- Profile Edit");
    EXPECT_EQ(r.screen.row(2), "[1] User: NEWSYS");
    EXPECT_EQ(r.screen.row(9), "[8] Occupation: Diver");
}

TEST(CreateNewProfile, NoLeavesTheMenuForTheViewerOnTheCallersOwnProfile) {
    MenuRun r;
    r.addOther();
    r.ctx.sysopMode = true;
    r.ctx.editIndex = 2;
    r.viewedIndex = 2;
    EXPECT_TRUE(r.runMenu("cNo\r"));
    EXPECT_EQ(r.viewedIndex, 1);
    EXPECT_TRUE(r.redrawViewer);
    // Unlike after yes, the edited index stays at 2; just the viewer is moved to the caller's own
    // profile. The run returns true without an x, so the no itself ends the menu.
    EXPECT_EQ(r.ctx.editIndex, 2);
    EXPECT_EQ(r.table[1].alias, "ROVER");
}

TEST(CreateNewProfile, AnUnclearAnswerAsksTheQuestionAgainBelow) {
    MenuRun r;
    // A bare Enter is neither yes nor no. Only the second line of the question is repeated, on row
    // 24, and the card above stays.
    EXPECT_FALSE(r.runMenu("C\r"));
    EXPECT_EQ(r.screen.row(0), "Tavoril 1.0a -- Create a New Profile");
    EXPECT_EQ(r.rows(22, 3), (Rows{
                                 "Creating a new profile will completely destroy this one.  Are you SURE",
                                 "you want to do this (Y/N)?",
                                 "you want to do this (Y/N)?",
                             }));
}

TEST(CreateNewProfile, APlainCallerMeetsTheAliasRefusalFirst) {
    MenuRun r;
    // Without SYSOP rights the alias editor refuses and waits for Enter. The x does not satisfy
    // it, so the run ends there with the refusal still on the screen.
    EXPECT_FALSE(r.runMenu("Cy\rx"));
    EXPECT_EQ(r.screen.row(3), "           EDIT ALIAS");
    EXPECT_EQ(r.screen.row(11), "Press <ENTER> to continue.");
    EXPECT_EQ(r.profile().alias, "ROVER");
}

TEST(ReviewMenu, TitlePromptAndNoCreateFlow) {
    MenuRun quiet(EditorForm::Questionnaire);
    EXPECT_FALSE(quiet.runReview(""));
    EXPECT_EQ(quiet.screen.row(0), "Tavoril 1.0 -- Profile Edit");
    EXPECT_EQ(quiet.screen.row(1), TitleRule);
    EXPECT_EQ(quiet.rows(2, 20), MenuProfileRows);
    EXPECT_EQ(quiet.screen.row(22), "Which option (X or <ESC> to end)?");
    EXPECT_TRUE(quiet.screen.rowShows(
        0, {{14, "Tavoril "}, {15, "1.0"}, colouredBlanks(2), {2, "-- "}, {14, "Profile Edit"}}));
    EXPECT_TRUE(quiet.screen.rowShows(22, {{15, "Which option ("},
                                           {10, "X"},
                                           colouredBlanks(15),
                                           {15, "or "},
                                           {10, "<ESC>"},
                                           colouredBlanks(15),
                                           {15, "to end)? "}}));
    EXPECT_EQ(quiet.screen.con.screen().column(), 34);
    EXPECT_FALSE(quiet.redrawViewer);

    MenuRun r(EditorForm::Questionnaire);
    EXPECT_FALSE(r.runReview("Cc0"));
    EXPECT_EQ(r.screen.terminal.output(), quiet.screen.terminal.output());

    for (const char* key : {"X", "x", "\x1b"}) {
        MenuRun leave(EditorForm::Questionnaire);
        EXPECT_TRUE(leave.runReview(key)) << key;
    }
}

TEST(ReviewMenu, KeyOneShowsTheAliasRefusalThenTheMenuAgain) {
    MenuRun r(EditorForm::Questionnaire);
    // In this form even SYSOP rights do not open the alias to change: NEW and Enter get past the
    // refusal, X then leaves the menu, and the alias is still ROVER.
    r.ctx.sysopMode = true;
    EXPECT_TRUE(r.runReview("1NEW\rX"));
    EXPECT_EQ(r.profile().alias, "ROVER");
    EXPECT_EQ(r.screen.row(0), "Tavoril 1.0 -- Profile Edit");
}

}  // namespace
}  // namespace tavoril::test
