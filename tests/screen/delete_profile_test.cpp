// Deleting a profile: the confirmation, the last profile kept, the gap
// closed, and which profile is shown and owned afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/delete_profile.hpp"
#include "door/viewer.hpp"
#include "door_run.hpp"

namespace tavoril::test {
namespace {

// The prompt as one row of text. The colour check further down splits the same wording into pieces
// of colours 15 and 10, so a change here must be made there too.
const std::string Question = "Are you ABSOLUTELY SURE you want to delete this profile (Y/N)?";

// One row of the table below. The indexes count from 1, and an own index of 0 means that no
// profile belongs to the caller. The list of aliases left covers the profiles within the count.
struct DeleteCase {
    const char* name;
    int count;
    int viewed;
    int own;
    bool sysopMode;
    std::vector<std::string> left;
    int viewedAfter;
    int ownAfter;
};

class DeleteIndexes : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteIndexes, ClosesTheGapAndSettlesTheShownAndOwnedProfile) {
    const DeleteCase& c = GetParam();
    ViewerRun v(numberedAliases(c.count), c.own);
    v.run.state.viewedIndex = c.viewed;
    v.run.state.sysopMode = c.sysopMode;
    // This matters for the rows with sysopMode off; the sysop tests below delete without setting
    // it.
    v.run.config.usersAllowedToDelete = "YES";

    // A true result means deleteProfile returned by itself instead of still waiting for a key when
    // the typed ones ran out.
    EXPECT_TRUE(v.play(deleteProfile, "Y\r"));
    EXPECT_EQ(aliasesOf(v.run.table), c.left);
    EXPECT_EQ(v.run.state.viewedIndex, c.viewedAfter);
    EXPECT_EQ(v.run.state.currentUserIndex, c.ownAfter);
    EXPECT_TRUE(v.run.state.redrawViewer);
    // No message: the viewer's redraw is all the caller sees next.
    EXPECT_EQ(v.timesDrawn("Delete Profile"), 1);
}

// Deleting 2 of 4 moves slots 3 and 4 down to 2 and 3. An own index of 4 therefore becomes 3, an
// own index of 1 stays, and the viewed index 2 now shows ALIAS3. When slot 4 itself goes, the
// viewed index drops to 3, because no profile follows. Deleting the owned profile sets the own
// index to 0. With a single profile, even a confirmed answer changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteIndexes,
    ::testing::Values(
        DeleteCase{"SysopDeletesTwoOfFourBeforeHisOwn", 4, 2, 4, true,
                   {"ALIAS1", "ALIAS3", "ALIAS4"}, 2, 3},
        DeleteCase{"SysopDeletesTwoOfFourAfterHisOwn", 4, 2, 1, true,
                   {"ALIAS1", "ALIAS3", "ALIAS4"}, 2, 1},
        DeleteCase{"SysopDeletesTheLastOfFour", 4, 4, 1, true, {"ALIAS1", "ALIAS2", "ALIAS3"}, 3, 1},
        DeleteCase{"SysopDeletesHisOwn", 4, 3, 3, true, {"ALIAS1", "ALIAS2", "ALIAS4"}, 3, 0},
        DeleteCase{"SysopKeepsTheOnlyProfile", 1, 1, 1, true, {"ALIAS1"}, 1, 1},
        DeleteCase{"CallerDeletesHisOwnSecondOfFour", 4, 2, 2, false,
                   {"ALIAS1", "ALIAS3", "ALIAS4"}, 2, 0},
        DeleteCase{"CallerDeletesHisOwnLastOfFour", 4, 4, 4, false, {"ALIAS1", "ALIAS2", "ALIAS3"},
                   3, 0},
        DeleteCase{"CallerKeepsTheOnlyProfile", 1, 1, 1, false, {"ALIAS1"}, 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DeleteProfile, TheOldLastSlotStaysBeyondTheCount) {
    ViewerRun v(numberedAliases(4), 1);
    v.run.state.sysopMode = true;
    v.run.state.viewedIndex = 2;
    v.play(deleteProfile, "y\r");
    ASSERT_EQ(v.run.table.count(), 3);
    EXPECT_EQ(v.run.table[3].alias, "ALIAS4");
    EXPECT_EQ(v.run.table[3].description[9], "About ALIAS4, line 10");
    EXPECT_EQ(v.run.table[4].alias, "ALIAS4");
}

TEST(DeleteProfile, AsksOverTheCardOfTheViewedProfile) {
    ViewerRun v(numberedAliases(3), 1);
    v.run.state.sysopMode = true;
    v.run.state.viewedIndex = 2;
    // No keys are given, so the run stops at the question and leaves it on the screen.
    v.play(deleteProfile);
    EXPECT_EQ(v.rows(0, 3), (std::vector<std::string>{"Tavoril 1.0a -- Delete Profile", TitleRule,
                                                      "User: ALIAS2"}));
    EXPECT_EQ(v.screen.row(21), CardRule);
    EXPECT_EQ(v.screen.row(22), Question);
    EXPECT_TRUE(v.screen.rowShows(22, {{15, "Are you ABSOLUTELY SURE you want to delete this profile ("},
                                       {10, "Y"},
                                       {15, "/"},
                                       {10, "N"},
                                       {15, ")?"}}));
    // The colour left active is 14, so the typed answer stands out from the prompt.
    EXPECT_EQ(v.screen.con.color(), 14);
}

TEST(DeleteProfile, YesDeletesNoCancelsAndAnythingElseAsksAgainOnAFreshScreen) {
    struct Case {
        std::string answer;
        enum { Deletes, Cancels, AsksAgain } outcome;
    };
    const std::vector<Case> cases = {
        {"Y", Case::Deletes},    {"y", Case::Deletes},     {"yes", Case::Deletes},
        {"Yes", Case::Deletes},  {"N", Case::Cancels},     {"n", Case::Cancels},
        {"no", Case::Cancels},   {"Nope", Case::Cancels},  {"", Case::AsksAgain},
        {" y", Case::AsksAgain}, {"maybe", Case::AsksAgain}, {"1", Case::AsksAgain},
    };
    for (const Case& c : cases) {
        ViewerRun v(numberedAliases(3), 1);
        v.run.state.sysopMode = true;
        v.run.state.viewedIndex = 2;
        const bool returned = v.play(deleteProfile, c.answer + "\r");
        const int left = c.outcome == Case::Deletes ? 2 : 3;
        EXPECT_EQ(v.run.table.count(), left) << c.answer;
        EXPECT_EQ(returned, c.outcome != Case::AsksAgain) << c.answer;
        EXPECT_EQ(v.timesDrawn("Delete Profile"), c.outcome == Case::AsksAgain ? 2 : 1) << c.answer;
        if (c.outcome == Case::AsksAgain) {
            EXPECT_EQ(v.screen.row(2), "User: ALIAS2") << c.answer;
            EXPECT_EQ(v.screen.row(22), Question) << c.answer;
        }
    }
}

TEST(DeleteProfile, ACallerWhoDeletedHisOwnProfileOwnsNoneForTheRestOfTheVisit) {
    ViewerRun deleted(numberedAliases(4), 2);
    deleted.run.config.usersAllowedToDelete = "YES";
    deleted.play(runViewer, "DY\r");
    EXPECT_EQ(deleted.screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(deleted.screen.row(2), "User: ALIAS3");
    EXPECT_EQ(deleted.screen.row(22), "Scroll: [ & ] | List: L | Exit: <ESC> or X");

    ViewerRun tried(numberedAliases(4), 2);
    tried.run.config.usersAllowedToDelete = "YES";
    // After the deletion a further D, d and Enter must send nothing at all. Comparing the complete
    // output with that of the first run catches even a redraw that would leave the same picture.
    tried.play(runViewer, "DY\rDd\r");
    EXPECT_EQ(tried.screen.terminal.output(), deleted.screen.terminal.output());

    // Scrolling to another profile must not make it the caller's own, so D is tried again from
    // different places in the list.
    for (const char* scroll : {"[", "]", "]]"}) {
        ViewerRun other(numberedAliases(4), 2);
        other.run.config.usersAllowedToDelete = "YES";
        // Each key a screen may answer comes at its own wait, so that screen is seen.
        for (const std::string& chunk : {std::string("D"), "Y\r" + std::string(scroll), std::string("\r")})
            other.screen.type(chunk);
        other.play(runViewer, "D");
        // The one drawing counted is that of the first, successful deletion.
        EXPECT_EQ(other.timesDrawn("Delete Profile"), 1) << scroll;
        EXPECT_EQ(other.timesDrawn("Profile Edit"), 0) << scroll;
        EXPECT_EQ(other.screen.row(22), "Scroll: [ & ] | List: L | Exit: <ESC> or X") << scroll;
    }
}

}  // namespace
}  // namespace tavoril::test
