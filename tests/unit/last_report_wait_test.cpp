// The wait after a last report: until the line has taken every byte, and
// not a moment on a line that is gone.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "terminal/posix_terminal.hpp"
#include "data/database_save.hpp"

namespace tavoril {
namespace {

// Longer than any of these waits should take: a wait that runs to it has
// not ended when it should.
constexpr std::chrono::seconds Bound{20};

struct Pipe {
    Pipe() {
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    int unread() const {
        int n = -1;
        ioctl(fds[1], FIONREAD, &n);
        return n;
    }
    int fds[2] = {-1, -1};
};

TEST(LastReportWait, LastsUntilASlowReaderHasTakenEveryByte) {
    Pipe keys, screen;
    PosixTerminal terminal(keys.fds[0], screen.fds[1]);
    const std::string report(3000, 'r');
    std::string taken;
    std::thread reader([&] {
        char buffer[100];
        while (taken.size() < report.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const ssize_t n = read(screen.fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            taken.append(buffer, static_cast<std::size_t>(n));
        }
    });
    terminal.write(report);
    terminal.waitUntilTaken(Bound);
    EXPECT_EQ(screen.unread(), 0) << "the wait ended with bytes still on their way";
    reader.join();
    EXPECT_EQ(taken, report);
}

TEST(LastReportWait, AHangUpOrAClosedLineWaitsForNothing) {
    {
        Pipe keys, screen;  // nobody ever reads this screen
        PosixTerminal terminal(keys.fds[0], screen.fds[1]);
        terminal.write("Error 61 at pgm-ctr: saveDatabase\r\n");
        raise(SIGHUP);  // held until the wait, which it then ends
        const auto start = std::chrono::steady_clock::now();
        terminal.waitUntilTaken(Bound);
        EXPECT_LT(std::chrono::steady_clock::now() - start, Bound);
        EXPECT_GT(screen.unread(), 0);
    }
    {
        // A pty cannot say what its other side has read, so only its
        // closing ends the wait before the bound.
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        {
            PosixTerminal terminal(slave, slave);
            terminal.write("Error 61 at pgm-ctr: saveDatabase\r\n");
            terminal.flush();
            close(master);
            const auto start = std::chrono::steady_clock::now();
            terminal.waitUntilTaken(Bound);
            EXPECT_LT(std::chrono::steady_clock::now() - start, Bound);
        }
        close(slave);
    }
}

}  // namespace
}  // namespace tavoril
