// The profile viewer: the card, the legend and its three endings, the
// rights table, wrap-around, keys that do nothing, and the empty table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/viewer.hpp"
#include "door_run.hpp"

namespace tavoril::test {
namespace {

const std::string LegendStart = "Scroll: [ & ] | List: L | Exit: <ESC> or X";
const std::string LegendEditDelete = LegendStart + " | Edit: < ENTER > | Delete: D";
// The blank drawn after the last bar is missing here, since the row text is compared without
// trailing blanks.
const std::string LegendEditOnly = LegendStart + " | Edit: < ENTER > |";

// Rows 0 and 1 hold title and rule, 2 to 9 the eight fields, 10 the About heading, 11 to 20 its
// ten lines, and 21 the card rule.
constexpr int LegendRow = 22;

const std::vector<Piece> LegendStartPieces = {
    {3, "Scroll: "}, {10, "["}, {3, " & "}, {10, "]"}, {4, " | "}, {3, "List: "}, {10, "L"},
    {4, " | "},      {3, "Exit: "}, {10, "<ESC>"}, {3, " or "}, {10, "X"}};

TEST(Viewer, DrawsTheCardOfTheViewedProfileWithColoursOfLabelsAndValues) {
    ViewerRun v({"ALPHA", "ROVER", "ZULU"}, 1);
    v.run.state.viewedIndex = 2;
    v.run.table[2].realName = "Jon Rover";
    v.play(runViewer);

    const std::vector<std::string> expected = {
        "Tavoril 1.0a -- View Profiles",
        TitleRule,
        "User: ROVER",
        "Real Name: Jon Rover",
        "Email Address: ROVER@example.org",
        "WWW Site Address: < NONE >",
        "Birthday: June 1, 1980",
        "Gender: Female",
        "Education: Some College",
        "Occupation: Pilot",
        "About ROVER:",
        "About ROVER, line 1",
        "About ROVER, line 2",
        "About ROVER, line 3",
        "About ROVER, line 4",
        "About ROVER, line 5",
        "About ROVER, line 6",
        "About ROVER, line 7",
        "About ROVER, line 8",
        "About ROVER, line 9",
        "About ROVER, line 10",
        CardRule,
        LegendStart,
    };
    EXPECT_EQ(v.rows(0, 23), expected);

    EXPECT_TRUE(v.screen.rowShows(0, {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, "View Profiles"}}));
    EXPECT_TRUE(v.screen.rowShows(1, {{4, TitleRule}}));
    const std::vector<std::vector<Piece>> fields = {
        {{2, "User: "}, {11, "ROVER"}},
        {{2, "Real Name: "}, {11, "Jon Rover"}},
        {{2, "Email Address: "}, {11, "ROVER@example.org"}},
        {{2, "WWW Site Address: "}, {11, "< NONE >"}},
        {{2, "Birthday: "}, {11, "June 1, 1980"}},
        {{2, "Gender: "}, {11, "Female"}},
        {{2, "Education: "}, {11, "Some College"}},
        {{2, "Occupation: "}, {11, "Pilot"}},
    };
    for (int row = 2; row <= 9; ++row) EXPECT_TRUE(v.screen.rowShows(row, fields[static_cast<std::size_t>(row - 2)]));
    EXPECT_TRUE(v.screen.rowShows(10, {{2, "About "}, {11, "ROVER"}, {2, ":"}}));
    for (int row = 11; row <= 20; ++row)
        EXPECT_TRUE(v.screen.rowShows(row, {{11, "About ROVER, line " + std::to_string(row - 10)}}));
    EXPECT_TRUE(v.screen.rowShows(21, {{4, CardRule}}));
    EXPECT_TRUE(v.screen.rowShows(LegendRow, LegendStartPieces));
}

// Who sees which ending of the legend, and who may edit (Enter) and delete
// (D) the profile on the screen.
struct RightsCase {
    const char* name;
    bool sysopMode;
    bool ownProfile;
    const char* usersAllowedToDelete;
    std::string legend;
    bool legendEndsLine;
    // Kept apart from the legend, because Enter can work where the legend does not offer it, as in
    // the case with "yes".
    bool enterEdits;
    bool dDeletes;
};

class ViewerRights : public ::testing::TestWithParam<RightsCase> {};

// Relies on runs made with caller 2: profile 2, ROVER, is then his own and 3, ZULU, is another's.
// The rights have to be set before play, which draws the legend from them.
void applyRights(ViewerRun& v, const RightsCase& c) {
    v.run.state.sysopMode = c.sysopMode;
    v.run.state.viewedIndex = c.ownProfile ? 2 : 3;
    v.run.config.usersAllowedToDelete = c.usersAllowedToDelete;
}

TEST_P(ViewerRights, LegendEnding) {
    const RightsCase& c = GetParam();
    ViewerRun v({"ALPHA", "ROVER", "ZULU"}, 2);
    applyRights(v, c);
    v.play(runViewer);

    EXPECT_EQ(v.screen.row(LegendRow), c.legend);
    if (c.legendEndsLine) {
        EXPECT_EQ(v.screen.con.screen().row(), LegendRow + 1);
        EXPECT_EQ(v.screen.con.screen().column(), 0);
    } else {
        // The last piece's trailing blank, if any, is where the cursor waits.
        const std::size_t written = c.legend == LegendEditOnly ? c.legend.size() + 1 : c.legend.size();
        EXPECT_EQ(v.screen.con.screen().row(), LegendRow);
        EXPECT_EQ(v.screen.con.screen().column(), static_cast<int>(written));
    }
    // The expected pieces grow with the legend: the short ending adds nothing, both longer ones
    // add Edit, and the one with deletion adds Delete after it.
    std::vector<Piece> legend = LegendStartPieces;
    if (c.legend != LegendStart)
        legend.insert(legend.end(), {colouredBlanks(4), {4, "| "}, {3, "Edit: "}, {10, "< ENTER >"}, {4, " |"}});
    if (c.legend == LegendEditDelete) legend.insert(legend.end(), {{4, " "}, {3, "Delete: "}, {10, "D"}});
    EXPECT_TRUE(v.screen.rowShows(LegendRow, legend));
}

// The quiet run has the same rights and gets no key. Where Enter isn't allowed, both outputs must
// be equal byte for byte, so even a redraw of the same card would fail.
TEST_P(ViewerRights, EnterOpensTheEditMenuOnTheViewedProfileOnlyWithTheRight) {
    const RightsCase& c = GetParam();
    ViewerRun quiet({"ALPHA", "ROVER", "ZULU"}, 2);
    ViewerRun v({"ALPHA", "ROVER", "ZULU"}, 2);
    applyRights(quiet, c);
    applyRights(v, c);
    quiet.play(runViewer);
    v.play(runViewer, "\r");

    if (c.enterEdits) {
        EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- Profile Edit");
        EXPECT_EQ(v.screen.row(2), std::string("[1] User: ") + (c.ownProfile ? "ROVER" : "ZULU"));
        EXPECT_EQ(v.run.state.editIndex, v.run.state.viewedIndex);
    } else {
        EXPECT_EQ(v.screen.terminal.output(), quiet.screen.terminal.output());
    }
}

TEST_P(ViewerRights, DOpensTheDeletionOnlyWithTheRight) {
    const RightsCase& c = GetParam();
    for (const char* key : {"D", "d"}) {
        ViewerRun quiet({"ALPHA", "ROVER", "ZULU"}, 2);
        ViewerRun v({"ALPHA", "ROVER", "ZULU"}, 2);
        applyRights(quiet, c);
        applyRights(v, c);
        quiet.play(runViewer);
        v.play(runViewer, key);

        if (c.dDeletes) {
            EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- Delete Profile") << key;
            EXPECT_EQ(v.screen.row(2), std::string("User: ") + (c.ownProfile ? "ROVER" : "ZULU"));
        } else {
            EXPECT_EQ(v.screen.terminal.output(), quiet.screen.terminal.output()) << key;
        }
    }
}

// SYSOP mode allows both actions, on his own profile and on another's, even with deletion set to
// "NO". A caller may edit his own, and delete it when the setting is "YES"; on another's profile
// he may do neither. The setting is compared exactly: "yes" counts as neither YES nor NO, so D
// does nothing and the legend stays short, though Enter still edits. The names become part of the
// test names, so they have to be unique and without blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewerRights,
    ::testing::Values(
        RightsCase{"SysopOnAnotherProfile", true, false, "NO", LegendEditDelete, true, true, true},
        RightsCase{"SysopOnHisOwn", true, true, "NO", LegendEditDelete, true, true, true},
        RightsCase{"CallerOnHisOwnMayDelete", false, true, "YES", LegendEditDelete, true, true, true},
        RightsCase{"CallerOnHisOwnMayNotDelete", false, true, "NO", LegendEditOnly, false, true, false},
        RightsCase{"CallerOnHisOwnLineEightNeither", false, true, "yes", LegendStart, false, true,
                   false},
        RightsCase{"CallerOnAnotherProfile", false, false, "YES", LegendStart, false, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

struct ScrollCase {
    int from;
    std::string keys;
    int to;
};

TEST(Viewer, ScrollsWithWrapAroundOverFiveProfiles) {
    // Steps wrap at both ends: from 4, "]]" goes to 5 and then 1; from 1, "[[" goes to 5 and then
    // 4. In "q]z" the two letters are ignored and the step leads from 3 to 4. Byte 0c hex scrolls
    // back like "[".
    const std::vector<ScrollCase> cases = {
        {5, "]", 1}, {5, "}", 1}, {5, ">", 1},          {1, "[", 5},   {1, "{", 5},
        {1, "<", 5}, {1, "\x0c", 5}, {2, "]", 3},       {3, "[", 2},   {2, "]]]", 5},
        {4, "]]", 1}, {1, "[[", 4}, {3, "q]z", 4},
    };
    for (const ScrollCase& c : cases) {
        ViewerRun v(numberedAliases(5), 1);
        v.run.state.viewedIndex = c.from;
        v.play(runViewer, c.keys);
        EXPECT_EQ(v.run.state.viewedIndex, c.to) << c.from << " " << c.keys;
        EXPECT_EQ(v.screen.row(2), "User: ALIAS" + std::to_string(c.to)) << c.from << " " << c.keys;
    }
}

// With one profile a step in either direction wraps to 1 again. The card is still drawn a second
// time, unlike after a key that does nothing.
TEST(Viewer, EveryScrollKeyRedrawsTheOnlyProfile) {
    for (const char* key : {"]", "}", ">", "[", "{", "<", "\x0c"}) {
        ViewerRun v({"LONER"}, 1);
        v.play(runViewer, key);
        EXPECT_EQ(v.run.state.viewedIndex, 1) << key;
        EXPECT_EQ(v.timesDrawn("View Profiles"), 2) << key;
        EXPECT_EQ(v.screen.row(2), "User: LONER");
    }
}

TEST(Viewer, KeysThatMatchNothingLeaveTheScreenAsItWas) {
    // A caller on somebody else's profile: Enter and D are not his either.
    ViewerRun quiet(numberedAliases(3), 1);
    ViewerRun v(numberedAliases(3), 1);
    quiet.run.state.viewedIndex = v.run.state.viewedIndex = 2;
    quiet.play(runViewer);
    // The three sequences are cursor up, F1 and page down, and they have to be taken whole. Split
    // up, the escape byte would act as the exit key and the "[" would scroll from profile 2 to 1.
    v.play(runViewer, std::string("q7 \r\bDd?\x01") + "\x1b[A" + "\x1bOP" + "\x1b[6~");
    EXPECT_EQ(v.screen.terminal.output(), quiet.screen.terminal.output());
    EXPECT_EQ(v.timesDrawn("View Profiles"), 1);
}

// The caller is on his own profile, where Enter opens the edit menu. The key press that closes the
// prompt must not be used a second time by the viewer, so the test also checks that the menu was
// not drawn.
TEST(Viewer, LeavingTheSearchPromptWithEnterRedrawsTheViewerNotTheEditMenu) {
    ViewerRun v(numberedAliases(3), 2);
    v.play(runViewer, "L\r");
    EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(v.screen.row(2), "User: ALIAS2");
    EXPECT_EQ(v.timesDrawn("View Profiles"), 2);
    EXPECT_EQ(v.timesDrawn("Profile Edit"), 0);
}

TEST(Viewer, ThePickOfTheListIsShown) {
    ViewerRun v(numberedAliases(3), 1);
    // The first l opens the list; the rest is the answer at its prompt, as three aliases are too
    // few for a pause in between.
    v.play(runViewer, "lalias3\r");
    EXPECT_EQ(v.run.state.viewedIndex, 3);
    EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(v.screen.row(2), "User: ALIAS3");
}

TEST(Viewer, LeavingTheEditMenuRedrawsTheViewerOnTheSameProfile) {
    ViewerRun v(numberedAliases(3), 1);
    v.run.state.sysopMode = true;
    v.run.state.viewedIndex = 3;
    // Enter opens the menu and the escape given to play leaves it, so the viewer is drawn twice,
    // before and after the menu.
    v.screen.type("\r");
    v.play(runViewer, "\x1b");
    EXPECT_EQ(v.timesDrawn("Profile Edit"), 1);
    EXPECT_EQ(v.timesDrawn("View Profiles"), 2);
    EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(v.screen.row(2), "User: ALIAS3");
}

// A start with the SYSOP password on a database of count 0.
TEST(Viewer, AnEmptyTableShowsTheEmptySlotAndOffersNothingToChange) {
    ViewerRun quiet({}, 0);
    // Even with the SYSOP's rights the legend stays short, as slot 0 holds no profile to edit or
    // delete. The card keeps its full height, so rule and legend stay on rows 21 and 22.
    quiet.run.state.sysopMode = true;
    quiet.play(runViewer);
    EXPECT_EQ(quiet.rows(0, 11),
              (std::vector<std::string>{"Tavoril 1.0a -- View Profiles", TitleRule, "User:",
                                        "Real Name:", "Email Address:", "WWW Site Address:",
                                        "Birthday:", "Gender:", "Education:", "Occupation:",
                                        "About :"}));
    EXPECT_EQ(quiet.screen.row(21), CardRule);
    EXPECT_EQ(quiet.screen.row(LegendRow), LegendStart);

    ViewerRun nothing({}, 0);
    nothing.run.state.sysopMode = true;
    nothing.play(runViewer, "\rDd");
    EXPECT_EQ(nothing.screen.terminal.output(), quiet.screen.terminal.output());

    // Scrolling has nowhere to go: the index stays at 0 and does not wrap to a profile 1 that
    // isn't there, but the card is drawn again.
    for (const char* key : {"]", "[", "\x0c", ">", "<", "{", "}"}) {
        ViewerRun v({}, 0);
        v.run.state.sysopMode = true;
        v.play(runViewer, key);
        EXPECT_EQ(v.timesDrawn("View Profiles"), 2) << key;
        EXPECT_EQ(v.run.state.viewedIndex, 0) << key;
        EXPECT_EQ(v.screen.row(2), "User:") << key;
    }

    ViewerRun list({}, 0);
    list.run.state.sysopMode = true;
    list.play(runViewer, "L");
    EXPECT_EQ(list.rows(0, 4),
              (std::vector<std::string>{"Tavoril 1.0a -- List Users", TitleRule, TitleRule,
                                        "Which user to view (<ENTER> to abort)?"}));
}

}  // namespace
}  // namespace tavoril::test
