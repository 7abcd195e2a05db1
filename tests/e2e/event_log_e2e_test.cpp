// What the built programs write in TAVORIL.LOG as a board runs them: each
// event a SYSOP looks for afterwards, on its node and under its caller, a
// line gone before anything was seen, and a last report that waits until
// a slow relay has taken it.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host_fixtures.hpp"
#include "host_line.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

std::string built(const std::string& program) { return std::string(TAVORIL_BIN_DIR) + "/" + program; }

// A fixture's drop file with the node (line 4) given, in its own line ends.
std::string onNode(const std::string& fixtureName, const std::string& node) {
    std::string bytes = readFile(dropFixture(fixtureName));
    std::size_t at = 0;
    for (int line = 1; line < 4; ++line) at = bytes.find('\n', at) + 1;
    bytes.replace(at, bytes.find_first_of("\r\n", at) - at, node);
    return bytes;
}

struct Step {
    std::string keys;
    std::string waitFor;  // "" for nothing
};

struct Visit {
    const char* name;
    const char* dropFixture;
    std::string tail;
    std::vector<Step> steps;
    bool hangUp;  // at the end, instead of leaving with X
    std::vector<std::string> events;
};

void PrintTo(const Visit& visit, std::ostream* out) { *out << visit.name; }

const Step EditOccupation[] = {
    {"\r", "Profile Edit"},
    {"8y\r", "What is your current occupation?"},
    {"Sailor\ry\r", "[8] Occupation: Sailor"},
};

std::vector<Step> steps(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<Step> Edit(std::begin(EditOccupation), std::end(EditOccupation));
const std::vector<Step> LeaveMenu = {{"\x1b", "View Profiles"}};

// The profiles are ALPHA, then the caller's own; the SYSOP's drop file
// gives his rights by its level.
const Visit Visits[] = {
    {"OwnerDeletesHisProfile", "enigma-user.sys", "ROVER",
     {{"D", "ABSOLUTELY SURE"}, {"y\r", ""}}, false,
     {"Profile \"ROVER\" deleted by its owner"}},
    {"SysopDeletesAnothersProfile", "wwiv-sysop.sys", "ROVER",
     {{"[", "ALPHA"}, {"D", "ABSOLUTELY SURE"}, {"y\r", ""}}, false,
     {"Profile \"ALPHA\" deleted by the SYSOP"}},
    {"SysopDeletesHisOwnProfile", "wwiv-sysop.sys", "ROVER",
     {{"D", "ABSOLUTELY SURE"}, {"y\r", ""}}, false,
     {"Profile \"ROVER\" deleted by its owner"}},
    {"SysopEditsAnothersCard", "wwiv-sysop.sys", "ROVER",
     steps({{{"[", "ALPHA"}}, Edit, LeaveMenu}), false,
     {"Profile \"ALPHA\" edited by the SYSOP"}},
    // The change is saved on the hang-up, and logged with it.
    {"SysopEditsAnothersCardAndHangsUp", "wwiv-sysop.sys", "ROVER",
     steps({{{"[", "ALPHA"}}, Edit}), true,
     {"Profile \"ALPHA\" edited by the SYSOP"}},
    {"SysopLooksAtAnothersCardAndChangesNothing", "wwiv-sysop.sys", "ROVER",
     {{"[", "ALPHA"}, {"\r", "Profile Edit"}, {"\x1b", "View Profiles"}}, false, {}},
    {"SysopEditsHisOwnCard", "wwiv-sysop.sys", "ROVER", steps({Edit, LeaveMenu}), false, {}},
    {"CallerEditsHisOwnCard", "enigma-user.sys", "ROVER", steps({Edit, LeaveMenu}), false, {}},
};

class LoggedVisit : public testing::TestWithParam<Visit> {};

TEST_P(LoggedVisit, LogsWhatTheSysopLooksFor) {
    const Visit& visit = GetParam();
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", onNode(visit.dropFixture, "3"));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string(), "YES"));
    writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}, {.alias = "ROVER"}}));

    PtySession door("tavoril", {visit.tail}, folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    for (const Step& step : visit.steps) {
        door.send(step.keys);
        if (!step.waitFor.empty()) {
            ASSERT_TRUE(door.waitForText(step.waitFor)) << door.screenText();
        }
    }
    if (visit.hangUp) {
        door.hangUp();
    } else {
        door.send("X");
    }
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    std::vector<LoggedLine> expected;
    for (const std::string& event : visit.events)
        expected.push_back({"tavoril", "3", std::to_string(door.pid()), visit.tail, event});
    EXPECT_EQ(takeLoggedLines(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Door, LoggedVisit, testing::ValuesIn(Visits),
                         [](const testing::TestParamInfo<Visit>& p) { return std::string(p.param.name); });

// A SYSOP who starts the door with his password as the tail is never named
// by it, and the last profile, which that start holds as its own, is not
// his.
TEST(EventLog, TheSysopPasswordIsNeverTheCallersName) {
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", onNode("enigma-user.sys", "2"));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
    writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}, {.alias = "ROVER"}}));
    PtySession door("tavoril", {"QZMB"}, folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    for (const Step& step : steps({Edit, LeaveMenu, {{"D", "ABSOLUTELY SURE"}}})) {
        door.send(step.keys);
        ASSERT_TRUE(door.waitForText(step.waitFor)) << door.screenText();
    }
    door.send("y\rX");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    const std::string pid = std::to_string(door.pid());
    const std::vector<LoggedLine> expected = {{"tavoril", "2", pid, "-", "Profile \"ROVER\" edited by the SYSOP"},
                                              {"tavoril", "2", pid, "-", "Profile \"ROVER\" deleted by the SYSOP"}};
    EXPECT_EQ(takeLoggedLines(folder.path()), expected);
}

// A caller who chose the SYSOP password as his alias on the board is only
// that caller, with his own profile: he deletes it, and the log holds the
// event, never his alias.
TEST(EventLog, ACallerNamedByThePasswordIsNeverLoggedByIt) {
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", dropFileWith("enigma-user.sys", {{4, "2"}, {36, "QZMB"}}));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string(), "YES"));
    writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}, {.alias = "QZMB"}}));
    PtySession door("tavoril", {"QZMB"}, folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("D");
    ASSERT_TRUE(door.waitForText("ABSOLUTELY SURE")) << door.screenText();
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    door.send("X");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), database({{.alias = "ALPHA"}}));
    const std::string log = readFile(folder.path() / "TAVORIL.LOG");
    EXPECT_EQ(log.find("QZMB"), std::string::npos) << log;
    const std::vector<LoggedLine> expected = {
        {"tavoril", "2", std::to_string(door.pid()), "-", "Profile \"(the SYSOP password)\" deleted by its owner"}};
    EXPECT_EQ(takeLoggedLines(folder.path()), expected);
}

// A failure of tavjoin names its caller and node once the drop file is
// read: here the database is missing.
TEST(EventLog, AFailureNamesTheCallerAndNode) {
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", onNode("synchronet-user.sys", "7"));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
    PtySession join("tavjoin", {"NEWBIE"}, folder.path());
    ASSERT_EQ(join.waitExit(), 53) << join.screenText();
    const LoggedLine expected{"tavjoin", "7", std::to_string(join.pid()), "NEWBIE",
                              "Error 53 at pgm-ctr: loadDatabase"};
    EXPECT_EQ(takeLoggedLines(folder.path()), std::vector<LoggedLine>{expected});
}

// A board in the wrong mode starts a door on /dev/null: it ends at once,
// status 0, and only the log says why.
TEST(EventLog, AStartWithoutATerminalSaysWhatStandardInputIs) {
    for (const char* program : {"tavoril", "tavjoin"}) {
        TempDir folder;
        writeFile(folder.path() / "DOOR.SYS", readFile(dropFixture("enigma-user.sys")));
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}}));
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            for (int fd : {0, 1, 2}) dup2(null, fd);
            execl(built(program).c_str(), program, "NEWBIE", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << " " << status;
        const LoggedLine expected{program, "-", std::to_string(child), "-",
                                  "Started without a terminal: standard input is /dev/null"};
        EXPECT_EQ(takeLoggedLines(folder.path()), std::vector<LoggedLine>{expected});
    }
}

// The caller hung up while the board was starting the door: the line is
// no terminal any more when the program starts on it.
TEST(EventLog, AStartOnALineAlreadyGoneIsLogged) {
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", readFile(dropFixture("enigma-user.sys")));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
    writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}}));
    ASSERT_EQ(mkfifo((folder.path() / "go").c_str(), 0600), 0);
    // The board's shell outlives the hang-up, and starts the door after it.
    const HostLine line = startOnHostLine("/bin/sh", {"-c", "trap '' HUP; echo ready; read go <go; exec \"$0\" ROVER", built("tavoril")},
                                          {"TERM=xterm"}, folder.path(), 25, 80);
    char name[64] = {};
    ASSERT_EQ(ptsname_r(line.master, name, sizeof name), 0);
    std::string said;
    for (char c; said.find("ready") == std::string::npos && read(line.master, &c, 1) == 1;) said += c;
    close(line.master);
    writeFile(folder.path() / "go", "\n");
    int status = -1;
    waitpid(line.pid, &status, 0);
    close(line.slave);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<LoggedLine> lines = takeLoggedLines(folder.path());
    ASSERT_EQ(lines.size(), 1u);
    // The kernel has removed the pty's name by now: "/dev/pts/N (deleted)".
    EXPECT_EQ(lines[0].event.rfind(std::string("Started without a terminal: standard input is ") + name, 0), 0u)
        << lines[0].event;
}

// A relay as WWIV's: it moves a few bytes a turn and stops the moment the
// program has ended, dropping what it had not taken. A report at start
// still reaches the caller whole.
TEST(EventLog, AReportAtStartIsTakenWholeByASlowRelay) {
    for (const char* program : {"tavoril", "tavjoin"}) {
        TempDir folder;  // no TAVORIL.CFG: "Error 53 at pgm-ctr: readConfig"
        const HostLine line = startOnHostLine(built(program), {"ROVER"}, {"TERM=xterm"}, folder.path(), 25, 80);
        std::string relayed;
        int status = -1;
        while (waitpid(line.pid, &status, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pollfd in{line.master, POLLIN, 0};
            if (poll(&in, 1, 0) <= 0 || !(in.revents & POLLIN)) continue;
            char buffer[8];
            const ssize_t n = read(line.master, buffer, sizeof buffer);
            if (n > 0) relayed.append(buffer, static_cast<std::size_t>(n));
        }
        close(line.master);
        close(line.slave);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 53) << program << " " << status;
        EXPECT_NE(relayed.find("Error 53 at pgm-ctr: readConfig"), std::string::npos) << program << ": " << relayed;
    }
}

}  // namespace
}  // namespace tavoril::test
