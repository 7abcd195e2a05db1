// The door started by a host in a folder without its files: the header,
// then the failure report for the missing TAVORIL.CFG, and a clean end.

#include <gtest/gtest.h>

#include <filesystem>

#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

TEST(DoorStartup, InAnEmptyFolderShowsTheHeaderThenError53AndEnds) {
    TempDir folder;
    PtySession door("tavoril", {"ROVER"}, folder.path());
    ASSERT_TRUE(door.waitForText("Error 53 at pgm-ctr:")) << door.screenText();
    const std::optional<int> status = door.waitExit();
    ASSERT_TRUE(status.has_value()) << "the door did not end";
    EXPECT_EQ(*status, 53);

    EXPECT_TRUE(door.rowShows(0, {{14, "Tavoril 1.0a"}}));
    EXPECT_TRUE(door.rowShows(2, {{4, std::string(34, '-')}}));
    const int report = door.rowWith("Error 53 at pgm-ctr:");
    ASSERT_GT(report, 2);
    EXPECT_EQ(door.row(report).rfind("Error 53 at pgm-ctr:", 0), 0u) << "the report starts a line";
    EXPECT_EQ(door.cursorRow(), report + 1);
    EXPECT_EQ(door.cursorColumn(), 0);

    // The line as the host handed it over: cooked, autowrap on, its colours.
    const termios modes = door.modes();
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), unsigned(ICANON | ECHO | ISIG));
    EXPECT_EQ(modes.c_iflag & ICRNL, unsigned(ICRNL));
    EXPECT_EQ(modes.c_oflag & (OPOST | ONLCR), unsigned(OPOST | ONLCR));
    const std::string& sent = door.output();
    EXPECT_EQ(sent.rfind("\x1b[?7l", 0), 0u);
    EXPECT_TRUE(sent.ends_with("\x1b[0m\x1b[?7h"));

    EXPECT_TRUE(takeEventLog(folder.path()).ends_with(": Error 53 at pgm-ctr: readConfig\n"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing is written but the log";
}

}  // namespace
}  // namespace tavoril::test
