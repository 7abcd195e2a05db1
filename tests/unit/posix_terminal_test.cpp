// The terminal over a real pty, as a BBS hands it over: cooked.

#include "terminal/posix_terminal.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <thread>

#include "run/local_time.hpp"
#include "run/node_settings.hpp"
#include "terminal/caller_gone.hpp"

namespace tavoril {
namespace {

termios cookedModes() {
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_cflag = CS8 | CREAD;
    cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    cooked.c_cc[VMIN] = 1;
    cooked.c_cc[VEOF] = 4;
    cooked.c_cc[VINTR] = 3;
    return cooked;
}

struct Pty {
    explicit Pty(termios modes = cookedModes()) {
        if (openpty(&master, &slave, nullptr, &modes, nullptr) != 0) throw std::runtime_error("openpty");
    }
    ~Pty() {
        if (master >= 0) close(master);
        close(slave);
    }
    termios modes() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }
    // What the master has to read, without waiting for more.
    std::string drain() const {
        std::string got;
        char buffer[4096];
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    void send(const std::string& bytes) const { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int master = -1, slave = -1;
};

// Only so that a broken terminal fails a test instead of hanging it.
constexpr std::chrono::seconds Failsafe{5};

bool blocked(int sig) {
    sigset_t now;
    // With a null set nothing is changed and the current mask is only fetched.
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, sig) == 1;
}

TEST(PosixTerminal, RawWhileItLivesAndCookedAgainAfter) {
    Pty pty;
    {
        PosixTerminal terminal(pty.slave, pty.slave);
        const termios raw = pty.modes();
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(raw.c_oflag & OPOST, 0u);
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
        // The signals are held back while the terminal lives, so that a read can report them as
        // CallerGone. Unblocked, their default action would end the process.
        EXPECT_TRUE(blocked(SIGHUP));
        EXPECT_TRUE(blocked(SIGTERM));
    }
    // The terminal was destroyed at the brace above, which has to bring back both the modes and
    // the signal mask.
    const termios cooked = pty.modes();
    EXPECT_EQ(cooked.c_lflag & (ICANON | ECHO | ISIG), unsigned(ICANON | ECHO | ISIG));
    EXPECT_EQ(cooked.c_iflag & ICRNL, unsigned(ICRNL));
    EXPECT_EQ(cooked.c_oflag & (OPOST | ONLCR), unsigned(OPOST | ONLCR));
    EXPECT_FALSE(blocked(SIGHUP));
    EXPECT_FALSE(blocked(SIGTERM));
}

TEST(PosixTerminal, KeysComeAsTypedAndOutputAsWritten) {
    Pty pty;
    PosixTerminal terminal(pty.slave, pty.slave);
    pty.send("ab\r\x03");
    // The carriage return has not become a line feed, and \x03 is an ordinary byte.
    EXPECT_EQ(terminal.read(Failsafe), "ab\r\x03");
    // Nothing is echoed to the host.
    EXPECT_EQ(pty.drain(), "");
    terminal.write("line\n");
    // write only collects the output; it goes out with flush.
    EXPECT_EQ(pty.drain(), "");
    terminal.flush();
    EXPECT_EQ(pty.drain(), "line\n");
}

// One board hands its doors a pty whose special keys are mis-copied (^D
// interrupts, DEL kills the line, ^W ends the input, ^C and ^\ start and
// stop the output, ^O and ^S take the next key literally and discard
// output) with the modes that use them on: in raw mode each of them, and
// every other control key, arrives as typed and nothing is echoed.
TEST(PosixTerminal, EveryControlKeyComesAsTypedWhateverThePtysSpecialKeys) {
    termios odd = cookedModes();
    odd.c_iflag |= IXANY | ISTRIP | IUCLC | IMAXBEL;
    odd.c_lflag |= ECHOE | ECHOCTL | ECHOKE;
    const std::pair<int, cc_t> keys[] = {{VINTR, 4},   {VKILL, 127}, {VEOF, 23},   {VEOL, 25},  {VEOL2, 1},
                                         {VSTART, 3},  {VSTOP, 28},  {VSUSP, 26},  {VREPRINT, 17},
                                         {VWERASE, 22}, {VLNEXT, 15}, {VDISCARD, 19}, {VQUIT, 0},  {VERASE, 0}};
    for (const auto& [which, key] : keys) odd.c_cc[which] = key;
    Pty pty(odd);
    PosixTerminal terminal(pty.slave, pty.slave);
    std::string typed;
    for (int key = 1; key < 32; ++key) typed += static_cast<char>(key);
    typed += "\x7f\xe9" "Ab";
    pty.send(typed);
    std::string got;
    for (int reads = 0; reads < 10 && got.size() < typed.size(); ++reads) got += terminal.read(Failsafe);
    EXPECT_EQ(got, typed);
    EXPECT_EQ(pty.drain(), "");
}

TEST(PosixTerminal, ATimeoutWithNothingTypedGivesNothing) {
    Pty pty;
    PosixTerminal terminal(pty.slave, pty.slave);
    EXPECT_EQ(terminal.read(std::chrono::milliseconds(0)), "");
}

TEST(PosixTerminal, AClosedLineIsACallerGoneEveryTime) {
    Pty pty;
    PosixTerminal terminal(pty.slave, pty.slave);
    // Closing the master hangs up the slave, as when the host drops the line.
    close(pty.master);
    pty.master = -1;
    EXPECT_THROW(terminal.read(Failsafe), CallerGone);
    EXPECT_THROW(terminal.read(Failsafe), CallerGone);
}

TEST(PosixTerminal, EndOfInputIsACallerGone) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With no writer left, the pipe is at its end at once. It is not a terminal either, so the
    // constructor must also accept an input without terminal modes.
    close(fds[1]);
    PosixTerminal terminal(fds[0], STDOUT_FILENO);
    EXPECT_THROW(terminal.read(Failsafe), CallerGone);
    close(fds[0]);
}

TEST(PosixTerminal, HangUpAndTerminateEndTheWait) {
    // A look for keys typed ahead, which does not wait, finds it too.
    for (Clock::duration wait : {Clock::duration(Failsafe), Clock::duration::zero()}) {
        for (int sig : {SIGHUP, SIGTERM}) {
            Pty pty;
            // The terminal has to exist before the signal is raised, because it is what blocks the
            // signal.
            PosixTerminal terminal(pty.slave, pty.slave);
            raise(sig);  // held until the wait, which it then ends
            EXPECT_THROW(terminal.read(wait), CallerGone) << sig;
        }
    }
}

TEST(PosixTerminal, ALineNobodyReadsEndsWithTheHangUp) {
    Pty pty;
    PosixTerminal terminal(pty.slave, pty.slave);
    const pthread_t self = pthread_self();
    // Started after the terminal, so the new thread inherits the blocked signals. The hang-up is
    // aimed at the main thread, the one stuck in the output.
    std::thread hangUp([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(self, SIGHUP);
    });
    // A megabyte is far more than the pty buffers, and nobody reads the master, so the output can
    // end only through the signal.
    terminal.write(std::string(1 << 20, 'x'));
    terminal.flush();
    hangUp.join();
    // The output calls return without throwing, and the loss of the caller is reported by the next
    // read.
    EXPECT_THROW(terminal.read(Failsafe), CallerGone);
}

TEST(PosixTerminal, DateIsMonthDayYear) {
    const std::string date = localDate();
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
    EXPECT_EQ(date.find_first_not_of("0123456789-"), std::string::npos);
}

TEST(PosixTerminal, Utf8ScreensOnlyForTavorilUtf8One) {
    unsetenv("TAVORIL_UTF8");
    EXPECT_FALSE(nodeUtf8Screens());
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"", false}, {" 1", false}};
    for (auto [value, on] : cases) {
        setenv("TAVORIL_UTF8", value, 1);
        EXPECT_EQ(nodeUtf8Screens(), on) << "TAVORIL_UTF8=" << value;
    }
    unsetenv("TAVORIL_UTF8");
}

}  // namespace
}  // namespace tavoril
