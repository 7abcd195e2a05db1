// Both programs on the caller's own socket, as boards that hand a door the
// connection start them: DOOR32.SYS line 2 names the descriptor, the
// programs speak telnet on it, and the pty they also have stays silent. A
// small telnet client of the tests' own is the caller.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const Profile Rover{.alias = "ROVER", .occupation = "Truck driver"};
// 0xFF is a character of code page 437 (a blank that does not break).
const Profile Nbsp{.alias = "NBSP", .realName = "Nils\xff" "Berg", .occupation = "Baker"};

const std::string TerminalSettingsBack = "\x1b[0m\x1b[?7h";

struct SocketFolder {
    explicit SocketFolder(const std::string& handle = std::to_string(CallersSocket),
                          const std::vector<Profile>& profiles = {Nbsp, Rover}) {
        writeFile(folder.path() / "DOOR32.SYS", door32For(handle));
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR32.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database(profiles));
    }
    std::string storedDatabase() const { return readFile(folder.path() / "TAVUSERS.DAT"); }
    TempDir folder;
};

PtySession doorOnSocket(const SocketFolder& data, TelnetClient::Agrees agrees = {}) {
    return PtySession("tavoril", {"ROVER"}, data.folder.path(), {"TERM=xterm"}, CallerLine::Socket, agrees);
}

// From the viewer on his own card to the question of the occupation editor.
void openOccupationEditor(PtySession& door) {
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("\r");
    ASSERT_TRUE(door.waitForText("Which option")) << door.screenText();
    door.send("8");
    ASSERT_TRUE(door.waitForText("Do you wish to change this information")) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("What is your current occupation?")) << door.screenText();
}

// Confirms the typed occupation and leaves the door.
void confirmAndLeave(PtySession& door, const std::string& occupation) {
    ASSERT_TRUE(door.waitForText("Is this correct?")) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("[8] Occupation: " + occupation)) << door.screenText();
    door.send("XX");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
}

Profile roverAs(const std::string& occupation) {
    Profile p = Rover;
    p.occupation = occupation;
    return p;
}

TEST(SocketLine, TheDoorNegotiatesAndTalksOnlyOnTheCallersSocket) {
    SocketFolder data;
    PtySession door = doorOnSocket(data);
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, "View Profiles"}}));
    EXPECT_TRUE(door.rowShows(2, {{2, "User: "}, {11, "ROVER"}}));
    const std::vector<std::string> asked = {"WILL 1", "WILL 3", "WILL 0", "DO 0", "DO 31"};
    EXPECT_EQ(door.telnet().heard(), asked);
    EXPECT_FALSE(door.telnet().echoesItself()) << "the door echoes";
    EXPECT_TRUE(door.telnet().sendsBinary());
    EXPECT_TRUE(door.telnet().takesBinary());

    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, "Returning to the BBS . ."}}));
    EXPECT_TRUE(door.output().ends_with(TerminalSettingsBack));
    EXPECT_EQ(door.ptyOutput(), "") << "standard output is not the caller's";
    EXPECT_EQ(data.storedDatabase(), database({Nbsp, Rover}));
}

// 0xFF out is doubled and comes back a character; in, a doubled 0xFF is
// one key. Commands between the keys (a window size, a no-op, an offer
// the door refuses) never reach the field. A client that keeps NVT mode
// sends Enter as CR NUL; one in binary mode as a lone CR.
TEST(SocketLine, ByteFFGoesBothWaysAndCommandsStayOutOfTheKeys) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary client" : "NVT client");
        SocketFolder data;
        PtySession door = doorOnSocket(data, {.binary = binary});
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("L");
        ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
        EXPECT_TRUE(door.rowShows(3, {{11, "Nils\xff" "Berg"}})) << door.screenText();
        EXPECT_EQ(door.telnet().takesBinary(), binary);
        door.send("\r");

        openOccupationEditor(door);
        door.send("Caf\xff");
        door.sendRaw(telnet::windowSize(132, 50) + telnet::command(telnet::Nop, 0).substr(0, 2) +
                     telnet::command(telnet::Will, telnet::Ttype));
        door.send(" owner\r");
        confirmAndLeave(door, "Caf\xff owner");
        EXPECT_EQ(data.storedDatabase(), database({Nbsp, roverAs("Caf\xff owner")}));
        EXPECT_EQ(door.telnet().heard().back(), "DONT 24");
    }
}

// A hostile client gets no byte into a field and no more of the door than
// a caller at a terminal: commands by the ten thousand, a subnegotiation of
// a megabyte, a megabyte of keys into a line that keeps 255 of them.
TEST(SocketLine, AFloodCostsTheCallerHisOwnLineOnly) {
    SocketFolder data;
    PtySession door = doorOnSocket(data);
    openOccupationEditor(door);
    std::string flood;
    for (int i = 0; i < 20'000; ++i) flood += telnet::command(telnet::Nop, 0).substr(0, 2);
    for (int i = 0; i < 20'000; ++i) flood += telnet::command(telnet::Do, 99);
    flood += std::string{'\xff', '\xfa', '\x18'} + std::string(1 << 20, 'S') + "\xff\xf0";
    door.sendRaw(flood);
    door.send(std::string(1 << 20, 'A'));
    // The line holds its 255 characters; the rest are ignored as typed.
    const auto typedShown = [&] {
        std::size_t n = 0;
        for (int r = door.rowWith("What is your current occupation?"); r >= 0 && r < VtermScreen::Rows; ++r) {
            const std::string row = door.row(r);
            n += static_cast<std::size_t>(std::count(row.begin(), row.end(), 'A'));
        }
        return n;
    };
    ASSERT_TRUE(door.waitUntil([&] { return typedShown() == 255; })) << door.screenText();
    door.send("\x1b");
    ASSERT_TRUE(door.waitUntil([&] { return door.rowWith("AAAA") < 0; })) << door.screenText();
    door.send("Pilot\r");
    confirmAndLeave(door, "Pilot");
    EXPECT_EQ(data.storedDatabase(), database({Nbsp, roverAs("Pilot")}));
    EXPECT_EQ(door.telnet().heard().back(), "WONT 99");
}

// However the line ends (closed, reset at once, or a client that starts
// compressing what it sends unasked) the door saves what the caller
// confirmed, silently, and ends; the questionnaire writes nothing.
TEST(SocketLine, AHangUpEndsBothProgramsAsOnATerminal) {
    const struct {
        const char* how;
        void (*end)(PtySession&);
    } hangUps[] = {
        {"closed", [](PtySession& s) { s.hangUp(); }},
        {"reset", [](PtySession& s) { s.dropLine(); }},
        {"compressed", [](PtySession& s) { s.sendRaw("\xff\xfa\x56\xff\xf0" "compressed?"); }},
    };
    for (const auto& hangUp : hangUps) {
        SCOPED_TRACE(hangUp.how);
        {
            SocketFolder data;
            PtySession door = doorOnSocket(data);
            openOccupationEditor(door);
            door.send("Welder\r");
            ASSERT_TRUE(door.waitForText("Is this correct?")) << door.screenText();
            door.send("y\r");
            ASSERT_TRUE(door.waitForText("[8] Occupation: Welder")) << door.screenText();
            // He leaves, and is gone while the door saves.
            door.send("XX");
            hangUp.end(door);
            EXPECT_EQ(door.waitExit(), 0);
            EXPECT_EQ(data.storedDatabase(), database({Nbsp, roverAs("Welder")}));
        }
        {
            SocketFolder data("7", {Nbsp});
            PtySession join("tavjoin", {"ROVER"}, data.folder.path(), {"TERM=xterm"}, CallerLine::Socket);
            ASSERT_TRUE(join.waitForText("(Y/N)?")) << join.screenText();
            hangUp.end(join);
            EXPECT_EQ(join.waitExit(), 0);
            EXPECT_EQ(data.storedDatabase(), database({Nbsp}));
            EXPECT_EQ(join.ptyOutput(), "");
        }
    }
}

TEST(SocketLine, AReportAtStartReachesTheCallerBeforeTheDoorEnds) {
    SocketFolder data;
    std::filesystem::remove(data.folder.path() / "TAVUSERS.DAT");
    PtySession door = doorOnSocket(data);
    ASSERT_EQ(door.waitExit(), 53);
    EXPECT_NE(door.rowWith("Error 53 at pgm-ctr:"), -1) << door.screenText();
    EXPECT_TRUE(door.output().ends_with("\r\n" + TerminalSettingsBack));
    // The SYSOP's copy on standard error is all the pty gets.
    EXPECT_EQ(door.ptyOutput(), "tavoril: Error 53 at pgm-ctr: loadDatabase\r\n");
}

// A node whose libtelnet cannot be loaded (here a broken copy is found
// first) serves no socket: the SYSOP's log and the pty say why, the caller
// gets not one byte, and nothing is written. A start on a terminal line
// never opens the library.
TEST(SocketLine, WithoutLibtelnetASocketStartIsRefusedAndLogged) {
#ifdef TAVORIL_PROGRAMS_STATIC
    GTEST_SKIP() << "libtelnet is linked into these programs";
#endif
    TempDir broken;
    writeFile(broken.path() / "libtelnet.so.2", "not a library");
    const std::string libraries = "LD_LIBRARY_PATH=" + broken.path().string();
    SocketFolder data;
    const auto before = folderContents(data.folder.path());
    PtySession door("tavoril", {"ROVER"}, data.folder.path(), {"TERM=xterm", libraries}, CallerLine::Socket);
    ASSERT_EQ(door.waitExit(), 2);
    EXPECT_EQ(door.output(), "");
    const std::string why = "The caller's socket needs libtelnet.so.2 (Debian's libtelnet2), which could not be "
                            "loaded: " + (broken.path() / "libtelnet.so.2").string() + ": file too short; not started";
    EXPECT_EQ(door.ptyOutput(), "tavoril: " + why + "\r\n");
    const std::vector<LoggedLine> logged = takeLoggedLines(data.folder.path());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].event, why);
    EXPECT_EQ(folderContents(data.folder.path()), before);

    PtySession onTerminal("tavoril", {"ROVER"}, data.folder.path(), {"TERM=xterm", libraries});
    ASSERT_TRUE(onTerminal.waitForText("View Profiles")) << onTerminal.screenText();
    onTerminal.send("X");
    EXPECT_EQ(onTerminal.waitExit(), 0);
}

// Synchronet hands its socket doors its own relay of the caller's line:
// it speaks telnet with him, and escapes what the door writes itself.
// There the bytes go as they are: no negotiation, which would reach his
// screen as characters, and 0xFF once, out and in.
TEST(SocketLine, OnTheBoardsRelayTheBytesGoAsTheyAre) {
    SocketFolder data;
    writeFile(data.folder.path() / "DOOR32.SYS",
              door32For(std::to_string(CallersSocket), "2", "Synchronet BBS for Linux  Version 3.22a"));
    PtySession door("tavoril", {"ROVER"}, data.folder.path(), {"TERM=xterm"}, CallerLine::Relay);
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(door.rowShows(2, {{2, "User: "}, {11, "ROVER"}}));
    EXPECT_EQ(door.output().find('\xff'), std::string::npos) << "a telnet command went out";
    door.send("L");
    ASSERT_TRUE(door.waitForText("Which user to view")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{11, "Nils\xff" "Berg"}})) << door.screenText();
    EXPECT_EQ(door.output().find("\xff\xff"), std::string::npos);
    door.send("\r");

    openOccupationEditor(door);
    door.send("Caf\xff owner\r");
    confirmAndLeave(door, "Caf\xff owner");
    EXPECT_EQ(data.storedDatabase(), database({Nbsp, roverAs("Caf\xff owner")}));
    EXPECT_TRUE(door.output().ends_with(TerminalSettingsBack));
    EXPECT_EQ(door.ptyOutput(), "");
}

// Through the node script, as the guide sets the boards up: the node's
// DOOR32.SYS on descriptor 3 (setting 1 is /dev/fd/3), the alias from its
// line 7, the socket inherited through the script.
TEST(SocketLine, TheNodeScriptPassesTheSocketOn) {
    SocketFolder data;
    writeFile(data.folder.path() / "TAVORIL.CFG", configFor("/dev/fd/3"));
    writeFile(data.folder.path() / "DOOR32.SYS", door32For(std::to_string(CallersSocket)));
    PtySession door(std::string(TAVORIL_SOURCE_DIR) + "/scripts/tavoril-node",
                    {"--alias-line", "7", data.folder.path().string(), (data.folder.path() / "DOOR32.SYS").string(),
                     std::string(TAVORIL_BIN_DIR) + "/tavoril"},
                    data.folder.path(), {"TERM=xterm", "PATH=/usr/bin:/bin"}, CallerLine::Socket);
    ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0);
    EXPECT_EQ(door.ptyOutput(), "");
}

// Line 2 names no socket of the caller's: the programs keep the terminal
// they were started on, whatever line 1 says.
TEST(SocketLine, AnyOtherLineTwoKeepsTheTerminal) {
    for (const char* handle : {"-1", "0", "1", "2", "7", "socket"}) {
        SCOPED_TRACE(handle);
        SocketFolder data(handle);
        PtySession door("tavoril", {"ROVER"}, data.folder.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        door.send("X");
        EXPECT_EQ(door.waitExit(), 0);
        const std::string log = takeEventLog(data.folder.path());
        EXPECT_EQ(log.find("names descriptor") != std::string::npos, std::string(handle) == "7") << log;
    }
}

}  // namespace
}  // namespace tavoril::test
