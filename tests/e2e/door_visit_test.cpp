// Whole visits of the built door in a pseudo-terminal, on a drop file as a
// real host writes it: a new caller who leaves at once, and callers whose
// line goes dead after a confirmed change.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

std::string profileLines(const std::string& alias, const std::string& occupation) {
    return crlfLines({alias, "< CONFIDENTIAL >", "May 5, 1971", "Male", "Trade School",
                      "< NONE >", "< NONE >", occupation, "Hello from " + alias, " ", " ", " ",
                      " ", " ", " ", " ", " ", " "});
}

const std::string Alpha = profileLines("ALPHA", "Pilot");
const std::string Rover = profileLines("ROVER", "Truck driver");

// A data folder with two profiles, ALPHA and ROVER.
struct VisitFolder {
    VisitFolder() {
        std::filesystem::copy_file(std::filesystem::path(TAVORIL_DROPFILES_DIR) / "enigma-user.sys",
                                   folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG",
                  crlfLines({(folder.path() / "DOOR.SYS").string(), "< UNDISCLOSED >",
                             "< UNDISCLOSED >", "High School Graduate", " ", "SYSOP", "QZMB",
                             "YES", ""}));
        writeFile(folder.path() / "TAVUSERS.DAT", " 2 \r\n" + Alpha + Rover);
    }
    std::string database() const { return readFile(folder.path() / "TAVUSERS.DAT"); }
    TempDir folder;
};

TEST(DoorVisit, ANewCallerWhoLeavesAtOnceHasHisRecordStored) {
    VisitFolder data;
    PtySession door("tavoril", {"NEWBIE"}, data.folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_EQ(door.row(2), "User: NEWBIE") << door.screenText();
    EXPECT_EQ(data.database(), " 2 \r\n" + Alpha + Rover) << "saved before he left";

    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_EQ(door.row(3), "Returning to the BBS . . .") << door.screenText();
    EXPECT_EQ(data.database(),
              " 3 \r\n" + Alpha + Rover +
                  crlfLines({"NEWBIE", "< CONFIDENTIAL >", "< UNDISCLOSED >", "< UNDISCLOSED >",
                             "High School Graduate", "< NONE >", "< NONE >", " ", " ", " ", " ",
                             " ", " ", " ", " ", " ", " ", " "}));
}

TEST(DoorVisit, ALineClosedAfterAConfirmedDeletionKeepsItAndEndsTheDoor) {
    VisitFolder data;
    PtySession door("tavoril", {"QZMB"}, data.folder.path());
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    door.send("[");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    door.send("D");
    ASSERT_TRUE(door.waitForText("ABSOLUTELY SURE")) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    EXPECT_EQ(door.row(0), "Tavoril 1.0a -- View Profiles");

    door.dropLine();
    const std::optional<int> status = door.waitExit();
    ASSERT_TRUE(status.has_value()) << "the door went on after the line closed";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(data.database(), " 1 \r\n" + Rover);
}

}  // namespace
}  // namespace tavoril::test
