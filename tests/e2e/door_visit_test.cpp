// Whole visits of the built door in a pseudo-terminal, on a drop file as a
// real host writes it: a caller who looks around, searches, edits a field
// and leaves; a new caller who leaves at once; and a line that closes after
// a confirmed deletion. Text goes both ways in code page 437, or in UTF-8
// for a caller whose terminal the SYSOP says shows it. Each visit runs on
// the pty and again on the caller's own socket (DOOR32.SYS), the same
// screens either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_stamp.hpp"
#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const Profile Alpha{.alias = "ALPHA", .realName = "Ann Alpha", .birthday = "June 1, 1980", .gender = "Female",
                    .occupation = "Pilot"};
// A name with code page 437 letters: u umlaut is 129, its capital 154.
const Profile Jurgen{.alias = "JURGEN", .realName = "J\x81rgen M\x81ller", .occupation = "Baker"};
const Profile Rover{.alias = "ROVER", .birthday = "May 5, 1971", .gender = "Male", .occupation = "Truck driver",
                    .description = {"Mostly on the road.", " ", " ", " ", " ", " ", " ", " ", " ", " "}};

struct VisitFolder {
    VisitFolder(const std::vector<Profile>& profiles, const std::string& usersAllowedToDelete,
                CallerLine line = CallerLine::Pty) {
        const std::string dropFile = line == CallerLine::Socket ? "DOOR32.SYS" : "DOOR.SYS";
        if (line == CallerLine::Socket) {
            writeFile(folder.path() / dropFile, door32For(std::to_string(CallersSocket)));
        } else {
            std::filesystem::copy_file(dropFixture("enigma-user.sys"), folder.path() / dropFile);
        }
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / dropFile).string(), usersAllowedToDelete));
        writeFile(folder.path() / "TAVUSERS.DAT", database(profiles));
    }
    std::string storedDatabase() const { return readFile(folder.path() / "TAVUSERS.DAT"); }
    TempDir folder;
};

std::vector<Piece> titleBar(const std::string& subtitle) {
    return {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, subtitle}};
}

std::vector<Piece> field(const std::string& label, const std::string& value) { return {{2, label}, {11, value}}; }

std::vector<Piece> menuRow(char key, const std::string& label, const std::string& value) {
    return {{14, "["}, {10, std::string(1, key)}, {14, "] "}, {2, label}, {11, value}};
}

class DoorVisit : public testing::TestWithParam<CallerLine> {
protected:
    static PtySession visit(const VisitFolder& data, const std::string& tail,
                            const std::vector<std::string>& environment = {"TERM=xterm"}) {
        return PtySession("tavoril", {tail}, data.folder.path(), environment, GetParam());
    }
};

// The viewer opens on his own card; he may edit it but not delete it.
void expectOwnCard(const PtySession& door) {
    EXPECT_TRUE(door.rowShows(0, titleBar("View Profiles")));
    EXPECT_TRUE(door.rowShows(1, {{4, std::string(77, '-')}}));
    EXPECT_TRUE(door.rowShows(2, field("User: ", "ROVER")));
    EXPECT_TRUE(door.rowShows(3, field("Real Name: ", "< CONFIDENTIAL >")));
    EXPECT_TRUE(door.rowShows(6, field("Birthday: ", "May 5, 1971")));
    EXPECT_TRUE(door.rowShows(10, {{2, "About "}, {11, "ROVER"}, {2, ":"}}));
    EXPECT_TRUE(door.rowShows(11, {{11, "Mostly on the road."}}));
    EXPECT_TRUE(door.rowShows(21, {{4, std::string(76, '-')}}));
    EXPECT_TRUE(door.rowShows(22, {{3, "Scroll: "}, {10, "["}, {3, " & "}, {10, "]"}, {4, " | "}, {3, "List: "},
                                   {10, "L"}, {4, " | "}, {3, "Exit: "}, {10, "<ESC>"}, {3, " or "}, {10, "X"},
                                   {4, " | "}, {3, "Edit: "}, {10, "< ENTER >"}, {4, " |"}}));
}

// The list, then a search by real name typed in other capitals.
void searchByRealName(PtySession& door) {
    door.send("L");
    ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, titleBar("List Users")));
    EXPECT_TRUE(door.rowShows(2, {{3, "ALPHA"}}));
    EXPECT_TRUE(door.rowShows(3, {{11, "Ann Alpha"}}));
    EXPECT_TRUE(door.rowShows(4, {{3, "JURGEN"}}));
    EXPECT_TRUE(door.rowShows(5, {{11, "J\x81rgen M\x81ller"}}));
    EXPECT_TRUE(door.rowShows(6, {{3, "ROVER"}}));
    EXPECT_TRUE(door.rowShows(7, {{4, std::string(77, '-')}}));
    EXPECT_TRUE(door.rowShows(8, {{15, "Which user to view ("}, {10, "<ENTER>"}, {15, " to abort)?"}}));
    door.send("j\x9argen m\x81LLER\r");
    ASSERT_TRUE(door.waitForText("User: JURGEN")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, titleBar("View Profiles")));
    EXPECT_TRUE(door.rowShows(3, field("Real Name: ", "J\x81rgen M\x81ller")));
}

// From the card shown, the next (his own), into the edit menu.
void openHisEditMenu(PtySession& door) {
    door.send("]\r");
    ASSERT_TRUE(door.waitForText("Which option")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, titleBar("Profile Edit")));
    EXPECT_TRUE(door.rowShows(2, menuRow('1', "User: ", "ROVER")));
    EXPECT_TRUE(door.rowShows(4, menuRow('3', "Email Address: ", "< NONE >")));
    EXPECT_TRUE(door.rowShows(10, {{14, "["}, {10, "9"}, {14, "] "}, {2, "About "}, {11, "ROVER"}, {2, ":"}}));
    EXPECT_TRUE(door.rowShows(21, {{4, std::string(76, '-')}}));
    EXPECT_TRUE(door.rowShows(22, {{15, "Which option ("}, {10, "C "}, {15, "to create a new profile, "},
                                   {10, "<ESC>"}, {15, " or "}, {10, "X"}, {15, " to end)?"}}));
}

// Key 3 of the edit menu, back on the menu with the new address.
void giveAnEmailAddress(PtySession& door) {
    door.send("3");
    ASSERT_TRUE(door.waitForText("Do you wish to change this information")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, std::string(11, ' ') + "EDIT EMAIL ADDRESS"}}));
    EXPECT_TRUE(door.rowShows(6, {{2, "You are currently not listed as having an email address."}}));
    door.send("y\ry\rrover@example.org\r");
    ASSERT_TRUE(door.waitForText("Is this correct?")) << door.screenText();
    const int chosen = door.rowWith("You chose to use");
    ASSERT_GT(chosen, 0) << door.screenText();
    EXPECT_TRUE(door.rowShows(chosen, {{2, "You chose to use "}, {11, "rover@example.org"},
                                       {2, " as your email address."}}));
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("[3] Email Address: rover@example.org")) << door.screenText();
}

TEST_P(DoorVisit, ACallerLooksAroundSearchesEditsHisEmailAndLeaves) {
    VisitFolder data({Alpha, Jurgen, Rover}, "NO", GetParam());
    PtySession door = visit(data, "ROVER");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    expectOwnCard(door);

    // Past the last profile the scroll wraps to the first.
    door.send("]");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, field("Real Name: ", "Ann Alpha")));

    ASSERT_NO_FATAL_FAILURE(searchByRealName(door));
    ASSERT_NO_FATAL_FAILURE(openHisEditMenu(door));
    ASSERT_NO_FATAL_FAILURE(giveAnEmailAddress(door));
    EXPECT_EQ(data.storedDatabase(), database({Alpha, Jurgen, Rover})) << "nothing is saved before he leaves";

    // Out of the menu to his card, then out of the door.
    door.send("X");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(door.rowShows(4, field("Email Address: ", "rover@example.org")));
    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, {{14, "Tavoril 1.0a"}}));
    EXPECT_TRUE(door.rowShows(2, {{4, std::string(34, '-')}}));
    EXPECT_TRUE(door.rowShows(3, {{2, "Returning to the BBS . . ."}}));

    Profile roverNow = Rover;
    roverNow.email = "rover@example.org";
    EXPECT_EQ(data.storedDatabase(), database({Alpha, Jurgen, roverNow}));
}

// A SYSOP who copies a file over TAVUSERS.DAT, writing it in place, while
// a caller is in the door: the copy goes through at once, and the save
// merges from the profiles as the door loaded them, so his change to the
// caller's occupation and the caller's new address both stand.
TEST_P(DoorVisit, AFileWrittenInPlaceMidVisitIsMergedFromWhatTheDoorLoaded) {
    VisitFolder data({Alpha, Jurgen, Rover}, "NO", GetParam());
    PtySession door = visit(data, "ROVER");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    Profile sailor = Rover;
    sailor.occupation = "Sailor";
    writeFile(data.folder.path() / "TAVUSERS.DAT", database({Alpha, Jurgen, sailor}));

    door.send("\r");
    ASSERT_TRUE(door.waitForText("Which option")) << door.screenText();
    ASSERT_NO_FATAL_FAILURE(giveAnEmailAddress(door));
    door.send("XX");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    sailor.email = "rover@example.org";
    EXPECT_EQ(data.storedDatabase(), database({Alpha, Jurgen, sailor}));
}

// Told that the caller's terminal shows UTF-8, the door sends code page
// 437 letters as their Unicode characters and takes his UTF-8 letters as
// code page 437 bytes: the file holds the same bytes as for any caller.
TEST_P(DoorVisit, ACallerOnAUtf8TerminalSeesAndTypesCodePageLetters) {
    VisitFolder data({Jurgen, Rover}, "NO", GetParam());
    PtySession door = visit(data, "ROVER", {"TERM=xterm", "TAVORIL_UTF8=1"});
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("L");
    ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{11, "J\x81rgen M\x81ller"}}));
    EXPECT_NE(door.output().find("J\xc3\xbcrgen M\xc3\xbcller"), std::string::npos);

    door.send("\r\r8");
    ASSERT_TRUE(door.waitForText("Do you wish to change this information")) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("What is your current occupation?")) << door.screenText();
    door.send("Caf\xc3");
    door.send("\xa9 owner\r");
    ASSERT_TRUE(door.waitForText("Is this correct?")) << door.screenText();
    EXPECT_NE(door.rowWith("Caf\x82 owner"), -1) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("[8] Occupation: Caf\x82 owner")) << door.screenText();
    door.send("XX");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();

    Profile roverNow = Rover;
    roverNow.occupation = "Caf\x82 owner";
    EXPECT_EQ(data.storedDatabase(), database({Jurgen, roverNow}));
}

TEST_P(DoorVisit, ANewCallerWhoLeavesAtOnceHasHisRecordStored) {
    VisitFolder data({Alpha, Rover}, "YES", GetParam());
    PtySession door = visit(data, "NEWBIE");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(door.rowShows(2, field("User: ", "NEWBIE")));
    EXPECT_EQ(data.storedDatabase(), database({Alpha, Rover})) << "saved before he left";

    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, "Returning to the BBS . . ."}}));
    EXPECT_EQ(data.storedDatabase(), database({Alpha, Rover, Profile{.alias = "NEWBIE"}}));
}

// A visit that changed nothing writes nothing: both files keep their inode
// and their times, and the caller still sees a mark a profile.
TEST_P(DoorVisit, AVisitThatChangesNothingLeavesTheFilesAsTheyWere) {
    VisitFolder data({Alpha, Rover}, "NO", GetParam());
    writeFile(data.folder.path() / "TAVUSERS.IDS", identities({Alpha, Rover}));
    const FileStamp database = FileStamp::of(data.folder.path() / "TAVUSERS.DAT");
    const FileStamp named = FileStamp::of(data.folder.path() / "TAVUSERS.IDS");
    PtySession door = visit(data, "ROVER");
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("]");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, "Returning to the BBS . ."}}));
    EXPECT_EQ(FileStamp::of(data.folder.path() / "TAVUSERS.DAT"), database);
    EXPECT_EQ(FileStamp::of(data.folder.path() / "TAVUSERS.IDS"), named);
}

TEST_P(DoorVisit, ALineClosedAfterAConfirmedDeletionKeepsItAndEndsTheDoor) {
    VisitFolder data({Alpha, Rover}, "YES", GetParam());
    PtySession door = visit(data, "QZMB");
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    door.send("[");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    door.send("D");
    ASSERT_TRUE(door.waitForText("ABSOLUTELY SURE")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, titleBar("Delete Profile")));
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, titleBar("View Profiles")));

    door.dropLine();
    const std::optional<int> status = door.waitExit();
    ASSERT_TRUE(status.has_value()) << "the door went on after the line closed";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(data.storedDatabase(), database({Rover}));
}

INSTANTIATE_TEST_SUITE_P(Lines, DoorVisit, testing::Values(CallerLine::Pty, CallerLine::Socket),
                         [](const testing::TestParamInfo<CallerLine>& line) {
                             return line.param == CallerLine::Pty ? "Pty" : "Socket";
                         });

}  // namespace
}  // namespace tavoril::test
