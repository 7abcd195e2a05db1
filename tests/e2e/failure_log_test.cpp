// Where a SYSOP finds a failure report when the board has drawn its menu
// over the caller's screen: the system log, under the program's name, and
// standard error when that is not the caller's terminal, in the report's
// own words; a maintenance switch refused for want of the SYSOP password
// likewise. A hang-up is no failure and leaves no trace in either.
//
// The system log is a socket of the test's own, put at /dev/log for the
// program alone (tools/with_dev_folder): that needs root, as CI runs.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

std::string built(const std::string& program) { return std::string(TAVORIL_BIN_DIR) + "/" + program; }

const std::string WithDevFolder = built("with_dev_folder");
constexpr int CannotBeDone = 125;

// A command as a host starts it: its first word the program.
PtySession start(const std::vector<std::string>& command, const std::filesystem::path& folder) {
    return PtySession(command[0], std::vector<std::string>(command.begin() + 1, command.end()), folder);
}

// What a SYSOP can read: the datagrams sent to the system log, and what
// the program wrote to a standard error that is a pipe (a FIFO here).
class SysopsSide {
public:
    SysopsSide() {
        log_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (dev_.path() / "log").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(log_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "no socket at " << path;
        mkfifo(errorsPath().c_str(), 0600);
        errors_ = open(errorsPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~SysopsSide() {
        close(log_);
        close(errors_);
    }
    SysopsSide(const SysopsSide&) = delete;
    SysopsSide& operator=(const SysopsSide&) = delete;

    // A command run with this side's socket as its /dev/log.
    std::vector<std::string> logging(const std::vector<std::string>& command) const {
        std::vector<std::string> words = {WithDevFolder, dev_.path().string()};
        words.insert(words.end(), command.begin(), command.end());
        return words;
    }
    // A program of ours started with its standard error on this side's
    // pipe.
    std::vector<std::string> erring(const std::string& program, const std::vector<std::string>& arguments) const {
        std::vector<std::string> words = {"/bin/sh", "-c", "errors=$1; shift; exec \"$0\" \"$@\" 2>\"$errors\"",
                                          built(program), errorsPath().string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return words;
    }

    // Every message logged so far, each without a trailing NUL or line end.
    std::vector<std::string> logged() const {
        std::vector<std::string> messages;
        char buffer[2048];
        for (ssize_t n; (n = recv(log_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0;) {
            std::string message(buffer, static_cast<std::size_t>(n));
            while (!message.empty() && (message.back() == '\0' || message.back() == '\n')) message.pop_back();
            messages.push_back(message);
        }
        return messages;
    }
    std::string errors() const {
        std::string bytes;
        char buffer[2048];
        for (ssize_t n; (n = read(errors_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

private:
    std::filesystem::path errorsPath() const { return dev_.path() / "errors"; }
    TempDir dev_;
    int log_ = -1;
    int errors_ = -1;
};

// A data folder where a caller's visit starts, or one the programs cannot
// start in (no TAVORIL.CFG: "Error 53 at pgm-ctr: readConfig").
struct DataFolder {
    explicit DataFolder(bool ready) {
        if (!ready) return;
        writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
        writeFile(folder.path() / "TAVUSERS.DAT", database({{.alias = "ROVER"}}));
        std::filesystem::copy_file(dropFixture("synchronet-user.sys"), folder.path() / "DOOR.SYS");
    }
    TempDir folder;
};

const std::string Report = "Error 53 at pgm-ctr: readConfig";

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FailureLog, AReportGoesToTheSystemLogUnderTheProgramsName) {
    if (geteuid() != 0) GTEST_SKIP() << "a /dev/log of the test's own needs root";
    for (const char* program : {"tavoril", "tavjoin"}) {
        SysopsSide sysop;
        DataFolder data(false);
        PtySession session = start(sysop.logging({built(program), "ROVER"}), data.folder.path());
        const auto status = session.waitExit();
        if (status == CannotBeDone) GTEST_SKIP() << session.screenText();
        ASSERT_EQ(status, 53) << session.screenText();
        EXPECT_GE(session.rowWith(Report), 0) << session.screenText();
        const std::vector<std::string> logged = sysop.logged();
        ASSERT_EQ(logged.size(), 1u) << program;
        // <11> is the user facility at the error level; the name, the
        // process number and the report follow the time stamp.
        EXPECT_TRUE(startsWith(logged[0], "<11>")) << logged[0];
        EXPECT_NE(logged[0].find(std::string(" ") + program + "["), std::string::npos) << logged[0];
        EXPECT_TRUE(endsWith(logged[0], "]: " + Report)) << logged[0];
    }
}

// A caller who tries a switch as his alias is found out only here: the
// board draws its menu over the refusal.
TEST(FailureLog, ARefusedSwitchIsLoggedWithoutTheAnswer) {
    if (geteuid() != 0) GTEST_SKIP() << "a /dev/log of the test's own needs root";
    SysopsSide sysop;
    DataFolder data(true);
    PtySession door = start(sysop.logging(sysop.erring("tavoril", {"/INSTALL"})), data.folder.path());
    if (!door.waitForText("Enter the SYSOP password:")) {
        if (door.waitExit() == CannotBeDone) GTEST_SKIP() << door.screenText();
        FAIL() << door.screenText();
    }
    door.send("GUESSED\r");
    ASSERT_EQ(door.waitExit(), 77) << door.screenText();
    const std::string why = "A maintenance switch was refused: not the SYSOP password";
    const std::vector<std::string> logged = sysop.logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(endsWith(logged[0], "]: " + why)) << logged[0];
    EXPECT_EQ(sysop.errors(), "tavoril: " + why + "\n");
}

TEST(FailureLog, AHangUpLogsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "a /dev/log of the test's own needs root";
    SysopsSide sysop;
    DataFolder data(true);
    // The door's standard error on the SYSOP's pipe, its system log on his
    // socket.
    PtySession door = start(sysop.logging(sysop.erring("tavoril", {"ROVER"})), data.folder.path());
    if (!door.waitForText("View Profiles")) {
        if (door.waitExit() == CannotBeDone) GTEST_SKIP() << door.screenText();
        FAIL() << door.screenText();
    }
    door.hangUp();
    ASSERT_EQ(door.waitExit(), 0);
    EXPECT_EQ(sysop.logged(), std::vector<std::string>{});
    EXPECT_EQ(sysop.errors(), "");
}

// TAVORIL.LOG replaced by a link, by a folder: the visit goes on as ever,
// what the link points to is untouched, and the line lost is told to the
// system log alone, once.
TEST(FailureLog, ALogThatCannotBeWrittenCostsTheVisitNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "a /dev/log of the test's own needs root";
    const struct {
        const char* name;
        bool link;
        std::string why;
    } places[] = {{"a link", true, "Too many levels of symbolic links"}, {"a folder", false, "Is a directory"}};
    for (const auto& place : places) {
        SysopsSide sysop;
        DataFolder data(true);
        writeFile(data.folder.path() / "TAVORIL.CFG", configFor((data.folder.path() / "DOOR.SYS").string(), "YES"));
        writeFile(data.folder.path() / "TAVUSERS.DAT", database({{.alias = "ALPHA"}, {.alias = "ROVER"}}));
        writeFile(data.folder.path() / "elsewhere", "kept\n");
        if (place.link) {
            std::filesystem::create_symlink("elsewhere", data.folder.path() / "TAVORIL.LOG");
        } else {
            std::filesystem::create_directory(data.folder.path() / "TAVORIL.LOG");
        }
        PtySession door = start(sysop.logging({built("tavoril"), "ROVER"}), data.folder.path());
        if (!door.waitForText("View Profiles")) {
            if (door.waitExit() == CannotBeDone) GTEST_SKIP() << door.screenText();
            FAIL() << door.screenText();
        }
        door.send("D");
        ASSERT_TRUE(door.waitForText("ABSOLUTELY SURE")) << door.screenText();
        door.send("y\rX");
        ASSERT_EQ(door.waitExit(), 0) << place.name << "\n" << door.screenText();
        EXPECT_GE(door.rowWith("Returning to the BBS"), 0) << door.screenText();
        EXPECT_EQ(readFile(data.folder.path() / "TAVUSERS.DAT"), database({{.alias = "ALPHA"}})) << place.name;
        EXPECT_EQ(readFile(data.folder.path() / "elsewhere"), "kept\n") << place.name;
        const std::vector<std::string> logged = sysop.logged();
        ASSERT_EQ(logged.size(), 1u) << place.name;
        EXPECT_TRUE(startsWith(logged[0], "<12>")) << "a warning: " << logged[0];
        EXPECT_TRUE(endsWith(logged[0], "]: TAVORIL.LOG not written (" + place.why + "): Profile \"ROVER\" deleted by its owner"))
            << logged[0];
    }
}

// Two nodes, one caller's occupation: the later save's value stands, and
// the SYSOP reads which value of the other node's it replaced.
TEST(FailureLog, AFieldTwoNodesChangedIsLoggedWithTheValueReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "a /dev/log of the test's own needs root";
    SysopsSide sysop;
    DataFolder data(true);
    PtySession earlier("tavoril", {"ROVER"}, data.folder.path());
    PtySession later = start(sysop.logging(sysop.erring("tavoril", {"ROVER"})), data.folder.path());
    if (!later.waitForText("View Profiles")) {
        if (later.waitExit() == CannotBeDone) GTEST_SKIP() << later.screenText();
        FAIL() << later.screenText();
    }
    ASSERT_TRUE(earlier.waitForText("View Profiles")) << earlier.screenText();
    for (auto [door, job] : {std::pair{&earlier, "Welder"}, std::pair{&later, "Sailor"}}) {
        door->send(std::string("\r8y\r") + job + "\ry\r");
        ASSERT_TRUE(door->waitForText(std::string("[8] Occupation: ") + job)) << door->screenText();
        door->send("\x1bX");
        ASSERT_EQ(door->waitExit(), 0) << door->screenText();
    }
    const std::string notice = "Profile ROVER, occupation: another node's \"Welder\" replaced by this save's";
    const std::vector<std::string> logged = sysop.logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(endsWith(logged[0], "]: " + notice)) << logged[0];
    EXPECT_EQ(sysop.errors(), "tavoril: " + notice + "\n");
    EXPECT_NE(readFile(data.folder.path() / "TAVUSERS.DAT").find("\r\nSailor\r\n"), std::string::npos);
}

TEST(FailureLog, StandardErrorGetsTheReportUnlessItIsTheCallersTerminal) {
    for (const char* program : {"tavoril", "tavjoin"}) {
        {
            SysopsSide sysop;
            DataFolder data(false);
            PtySession session = start(sysop.erring(program, {"ROVER"}), data.folder.path());
            ASSERT_EQ(session.waitExit(), 53) << session.screenText();
            EXPECT_GE(session.rowWith(Report), 0) << session.screenText();
            EXPECT_EQ(sysop.errors(), std::string(program) + ": " + Report + "\n");
        }
        {
            // Standard error on the same pty as the screen: shown once.
            DataFolder data(false);
            PtySession session(program, {"ROVER"}, data.folder.path());
            ASSERT_EQ(session.waitExit(), 53) << session.screenText();
            int shown = 0;
            for (int r = 0; r < VtermScreen::Rows; ++r) shown += session.row(r).find(Report) != std::string::npos;
            EXPECT_EQ(shown, 1) << session.screenText();
        }
    }
}

}  // namespace
}  // namespace tavoril::test
