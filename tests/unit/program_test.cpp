// How a program of ours ends, in a child process on a pty of its own.

#include "files/folder_lock.hpp"
#include "program/program.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/caller_gone.hpp"
#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

// Runs when the program's main has returned, the terminal long restored:
// the moment a host's hang-up may still come.
void hangUpAtTheVeryEnd() {
    std::raise(SIGHUP);
    std::raise(SIGTERM);
}

// The child's wait status after runProgram with `body`; `inspect` looks
// at the folder the run left, before the folder goes.
int statusOfRun(const std::function<void(Console&)>& body, const std::function<void()>& inspect = [] {}) {
    const test::TempDir folder;  // where the run's log goes
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(master);
        std::atexit(hangUpAtTheVeryEnd);
        char name[] = "tavoril";
        char* argv[] = {name, nullptr};
        std::exit(runProgram("tavoril_tests", 1, argv, body));
    }
    close(slave);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    inspect();
    return status;
}

// A hang-up that comes after the terminal is given back, as the process
// ends, must not turn a finished run into a death by signal: the BBS keeps
// the status as the door's errorlevel.
TEST(RunProgram, AHangUpAfterTheTerminalIsRestoredLeavesTheProgramsOwnStatus) {
    const struct {
        std::function<void(Console&)> body;
        int status;
    } cases[] = {
        {[](Console& con) { con.print("bye"); }, 0},
        {[](Console&) { fail(ErrInputPastEnd, "test"); }, ErrInputPastEnd},
    };
    for (const auto& c : cases) {
        const int status = statusOfRun(c.body);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

// However a run is cut short, the file it was writing is dropped and the
// old one left whole; a run that ends writes what it left open.
TEST(RunProgram, FilesLeftOpenAreWrittenAtTheEndAndDroppedWhenTheRunIsCutShort) {
    const struct {
        const char* ending;
        std::function<void()> end;
        int status;
        const char* file;
    } cases[] = {
        {"its end", [] {}, 0, "new"},
        {"a failure", [] { fail(ErrDiskFull, "test"); }, ErrDiskFull, "old"},
        {"a hang-up", [] { throw CallerGone(); }, 0, "old"},
        {"a refusal", [] { throw RunRefused(77, "refused"); }, 77, "old"},
        {"an exception of no kind of ours", [] { throw std::runtime_error("test"); }, 1, "old"},
    };
    for (const auto& c : cases) {
        std::string file;
        std::vector<std::string> names;
        const int status = statusOfRun(
            [&](Console&) {
                TextFile::openOutput(1, "TAVUSERS.DAT");
                TextFile::writeText(1, "old");
                TextFile::close(1);
                TextFile::openOutput(1, "TAVUSERS.DAT");
                TextFile::writeText(1, "new");
                c.end();
            },
            [&] {
                test::takeEventLog(".");
                file = test::readFile("TAVUSERS.DAT");
                names = test::folderNames(".");
            });
        ASSERT_TRUE(WIFEXITED(status)) << c.ending;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.ending;
        EXPECT_EQ(file, c.file) << c.ending;
        // No temporary left beside the file; the lock file stays, as it is
        // the folder's own.
        EXPECT_EQ(names, (std::vector<std::string>{LockFileName, "TAVUSERS.DAT"})) << c.ending;
    }
}

}  // namespace
}  // namespace tavoril
