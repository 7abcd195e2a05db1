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
const std::string LegendEditOnly = LegendStart + " | Edit: < ENTER > |";

constexpr int LegendRow = 22;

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

    EXPECT_EQ(v.screen.colorAt(0, 0), 14);
    EXPECT_EQ(v.screen.colorAt(0, 13), 2);   // " -- "
    EXPECT_EQ(v.screen.colorAt(0, 16), 14);  // the subtitle
    EXPECT_EQ(v.screen.colorAt(1, 0), 4);
    for (int row = 2; row <= 9; ++row) EXPECT_EQ(v.screen.colorAt(row, 0), 2) << row;
    EXPECT_EQ(v.screen.colorAt(2, 6), 11);    // ROVER
    EXPECT_EQ(v.screen.colorAt(3, 11), 11);   // Jon Rover
    EXPECT_EQ(v.screen.colorAt(5, 18), 11);   // < NONE >
    EXPECT_EQ(v.screen.colorAt(9, 12), 11);   // Pilot
    EXPECT_EQ(v.screen.colorAt(10, 0), 2);    // About
    EXPECT_EQ(v.screen.colorAt(10, 6), 11);   // ROVER
    EXPECT_EQ(v.screen.colorAt(10, 11), 2);   // :
    for (int row = 11; row <= 20; ++row) EXPECT_EQ(v.screen.colorAt(row, 0), 11) << row;
    EXPECT_EQ(v.screen.colorAt(21, 0), 4);
    EXPECT_EQ(v.screen.colorAt(21, 75), 4);

    // (3) "Scroll: ", (10) "[", (3) " & ", (10) "]", (4) " | ", (3) "List: ", (10) "L", ...
    EXPECT_EQ(v.screen.colorAt(LegendRow, 0), 3);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 8), 10);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 10), 3);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 12), 10);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 14), 4);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 16), 3);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 22), 10);
    EXPECT_EQ(v.screen.colorAt(LegendRow, 32), 10);  // <ESC>
    EXPECT_EQ(v.screen.colorAt(LegendRow, 38), 3);   // or
    EXPECT_EQ(v.screen.colorAt(LegendRow, 41), 10);  // X
    EXPECT_EQ(v.screen.con.color(), 3);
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
    bool enterEdits;
    bool dDeletes;
};

class ViewerRights : public ::testing::TestWithParam<RightsCase> {};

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
    if (c.legend != LegendStart) {
        EXPECT_EQ(v.screen.colorAt(LegendRow, 42), 4);  // " | "
        EXPECT_EQ(v.screen.colorAt(LegendRow, 45), 3);  // "Edit: "
        EXPECT_EQ(v.screen.colorAt(LegendRow, 51), 10); // "< ENTER >"
        EXPECT_EQ(v.screen.colorAt(LegendRow, 61), 4);  // " | "
    }
    if (c.legend == LegendEditDelete) {
        EXPECT_EQ(v.screen.colorAt(LegendRow, 63), 3);   // "Delete: "
        EXPECT_EQ(v.screen.colorAt(LegendRow, 71), 10);  // "D"
    }
}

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
    v.play(runViewer, std::string("q7 \r\bDd?\x01") + "\x1b[A" + "\x1bOP" + "\x1b[6~");
    EXPECT_EQ(v.screen.terminal.output(), quiet.screen.terminal.output());
    EXPECT_EQ(v.timesDrawn("View Profiles"), 1);
}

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
    v.play(runViewer, "lalias3\r");
    EXPECT_EQ(v.run.state.viewedIndex, 3);
    EXPECT_EQ(v.screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(v.screen.row(2), "User: ALIAS3");
}

TEST(Viewer, LeavingTheEditMenuRedrawsTheViewerOnTheSameProfile) {
    ViewerRun v(numberedAliases(3), 1);
    v.run.state.sysopMode = true;
    v.run.state.viewedIndex = 3;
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
