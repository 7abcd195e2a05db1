// A board whose relay between the pty and the caller moves one byte per
// loop and stops the moment it sees the program has ended, as one board's
// standard I/O mode does. The last bytes of a run (the end of the last
// screen, the terminal's own colours and autowrap given back) still reach
// the caller, after a normal end as after a report at start.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "host_line.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

const std::string TerminalSettingsBack = "\x1b[0m\x1b[?7h";

// Relays the program's output a byte at a time; once `cue` has passed it
// sends `keys`. Stops when the program has ended, with what it relayed.
std::string relayByteByByte(const HostLine& line, const std::string& cue, const std::string& keys) {
    std::string relayed;
    bool keysSent = false;
    for (;;) {
        int status = 0;
        if (waitpid(line.pid, &status, WNOHANG) == line.pid) return relayed;
        pollfd p{line.master, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char byte = 0;
        if (read(line.master, &byte, 1) != 1) return relayed;
        relayed += byte;
        if (!keysSent && relayed.find(cue) != std::string::npos) {
            keysSent = write(line.master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        }
    }
}

// The pty's program end is left to the program alone, so that its end
// closes the line as a board sees it.
HostLine startDoor(const std::filesystem::path& folder) {
    HostLine line =
        startOnHostLine(std::string(TAVORIL_BIN_DIR) + "/tavoril", {"ROVER"}, {"TERM=xterm"}, folder, 25, 80);
    close(line.slave);
    line.slave = -1;
    return line;
}

// Lost in about 5 of 12 normal ends before, so a few rounds of them.
TEST(ByteRelay, TheLastBytesOfEveryEndReachTheCaller) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TempDir folder;
        std::filesystem::copy_file(dropFixture("enigma-user.sys"), folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database({Profile{.alias = "ROVER"}}));
        const HostLine line = startDoor(folder.path());
        const std::string relayed = relayByteByByte(line, "View Profiles", "X");
        close(line.master);
        EXPECT_NE(relayed.find("Returning to the BBS ."), std::string::npos);
        EXPECT_TRUE(relayed.ends_with("\n" + TerminalSettingsBack)) << relayed.substr(relayed.size() - 20);
    }
}

TEST(ByteRelay, AReportAtStartReachesTheCallerWithTheTerminalsSettings) {
    TempDir empty;
    const HostLine line = startDoor(empty.path());
    const std::string relayed = relayByteByByte(line, "", "");
    close(line.master);
    EXPECT_NE(relayed.find("Error 53 at pgm-ctr:"), std::string::npos) << relayed;
    EXPECT_TRUE(relayed.ends_with("\r\n" + TerminalSettingsBack)) << relayed;
}

}  // namespace
}  // namespace tavoril::test
