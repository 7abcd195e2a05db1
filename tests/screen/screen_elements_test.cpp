#include "terminal/screen_elements.hpp"

#include <gtest/gtest.h>

#include "screen.hpp"

namespace tavoril {
namespace {

using test::colouredBlanks;
using test::ScreenRun;

TEST(ScreenHeader, ClearsAndShowsTheThreeLines) {
    ScreenRun s;
    s.con.print("old text");
    s.con.newLine();
    showScreenHeader(s.con);
    EXPECT_EQ(s.rows()[0], "Tavoril 1.0a");
    EXPECT_EQ(s.rows()[1], "Profiles of the callers of this BBS");
    EXPECT_EQ(s.rows()[2], "----------------------------------");
    for (int r = 3; r < ScreenRows; ++r) EXPECT_EQ(s.row(r), "") << r;
    EXPECT_TRUE(s.rowShows(0, {{color::Yellow, "Tavoril 1.0a"}}));
    EXPECT_TRUE(s.rowShows(1, {{color::Yellow, "Profiles of the callers of this BBS"}}));
    EXPECT_TRUE(s.rowShows(2, {{color::Red, std::string(34, '-')}}));
    EXPECT_EQ(s.con.screen().row(), 3);
    EXPECT_EQ(s.con.screen().column(), 0);
}

TEST(TitleBar, ClearsAndShowsTheSubtitleOverSeventySevenHyphens) {
    ScreenRun s;
    s.con.print("old text");
    showTitleBar(s.con, "View Profiles");
    EXPECT_EQ(s.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(s.row(1), std::string(77, '-'));
    EXPECT_EQ(s.row(2), "");
    EXPECT_TRUE(s.rowShows(0, {{color::Yellow, "Tavoril 1.0a"},
                               colouredBlanks(color::Green),
                               {color::Green, "--"},
                               colouredBlanks(color::Green),
                               {color::Yellow, "View Profiles"}}));
    EXPECT_TRUE(s.rowShows(1, {{color::Red, std::string(77, '-')}}));
    // Unlike the header, the title bar leaves the red of its rule in force, so a caller has to set
    // its own colour.
    EXPECT_EQ(s.con.color(), color::Red);
    EXPECT_EQ(s.con.screen().row(), 2);
}

TEST(WaitForEnter, OnlyEnterGoesOnAndNothingIsEchoed) {
    ScreenRun s;
    s.type("a1 ");
    s.type("\x1b[A\x1b[B\x1bOP\b\x7f\t");
    // A lone escape, apart from the sequences above, must not end the wait either.
    s.type("\x1b");
    s.type("");
    s.type("x\r");
    s.type("after");
    ASSERT_TRUE(s.run([&] { waitForEnter(s.con); }));
    EXPECT_EQ(s.row(0), "Press <ENTER> to continue.");
    EXPECT_EQ(s.row(1), "");
    EXPECT_TRUE(s.rowShows(0, {{color::White, "Press "},
                               {color::LightGreen, "<ENTER>"},
                               colouredBlanks(color::White),
                               {color::White, "to continue."}}));
    EXPECT_EQ(s.con.color(), color::White);
    EXPECT_EQ(s.con.screen().row(), 1);
    // The keys of "after" are still queued: the wait takes nothing beyond the first Enter.
    EXPECT_TRUE(s.terminal.inputLeft());
}

TEST(WaitForEnter, WithoutEnterItNeverGoesOn) {
    ScreenRun s;
    s.type("yes\x1b[D");
    EXPECT_FALSE(s.run([&] { waitForEnter(s.con); }));
}

TEST(Hyphens, AreTheCountAsked) {
    EXPECT_EQ(hyphens(0), "");
    EXPECT_EQ(hyphens(34), std::string(34, '-'));
}

}  // namespace
}  // namespace tavoril
