#include "terminal/posix_terminal.hpp"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "run/descriptor_output.hpp"
#include "terminal/caller_gone.hpp"

namespace tavoril {

namespace {

volatile std::sig_atomic_t hangUpSeen = 0;

extern "C" void noteHangUp(int) { hangUpSeen = 1; }

timespec toTimespec(Clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Unix98 pty slaves: the kernel keeps no output queue for them that it
// could report.
constexpr unsigned FirstPtyMajor = 136, LastPtyMajor = 143;

// Bytes written to `fd` that its other side has not taken yet; nothing
// when that cannot be known.
std::optional<int> unsentBytes(int fd) {
    struct stat info {};
    int unsent = 0;
    if (::fstat(fd, &info) != 0) return 0;
    if (S_ISCHR(info.st_mode) && ::isatty(fd)) {
        if (major(info.st_rdev) >= FirstPtyMajor && major(info.st_rdev) <= LastPtyMajor) return std::nullopt;
        return ::ioctl(fd, TIOCOUTQ, &unsent) == 0 ? unsent : 0;
    }
    // A socket's queue holds what the other side has not acknowledged.
    if (S_ISSOCK(info.st_mode)) return ::ioctl(fd, SIOCOUTQ, &unsent) == 0 ? unsent : 0;
    if (S_ISFIFO(info.st_mode)) return ::ioctl(fd, FIONREAD, &unsent) == 0 ? unsent : 0;
    return 0;
}

}  // namespace

PosixTerminal::PosixTerminal(int input, int output, Clock::duration idleLimit)
    : input_(input), output_(output), idleLimit_(idleLimit) {
    hangUpSeen = 0;
    try {
        catchSignals();
        useNonBlockingOutput();
        enterRawMode();
    } catch (...) {
        restore();
        throw;
    }
}

PosixTerminal::~PosixTerminal() {
    flush();
    restore();
}

void PosixTerminal::restore() {
    for (; !undo_.empty(); undo_.pop_back()) undo_.back()();
}

void PosixTerminal::catchSignals() {
    struct sigaction ignore {}, catcher {};
    ignore.sa_handler = SIG_IGN;
    catcher.sa_handler = noteHangUp;
    sigemptyset(&catcher.sa_mask);
    for (int sig : {SIGPIPE, SIGHUP, SIGTERM}) {
        struct sigaction old {};
        sigaction(sig, sig == SIGHUP || sig == SIGTERM ? &catcher : &ignore, &old);
        undo_.push_back([sig, old] { sigaction(sig, &old, nullptr); });
    }
    // Blocked except inside the waits, so a signal can only end a wait and
    // never goes unnoticed between two of them.
    sigset_t hangUps, old;
    sigemptyset(&hangUps);
    sigaddset(&hangUps, SIGHUP);
    sigaddset(&hangUps, SIGTERM);
    sigprocmask(SIG_BLOCK, &hangUps, &old);
    undo_.push_back([old] { sigprocmask(SIG_SETMASK, &old, nullptr); });
    waitMask_ = old;
    sigdelset(&waitMask_, SIGHUP);
    sigdelset(&waitMask_, SIGTERM);
    // And the kernel's word that a writer waits for a file the run holds
    // (files/leased_file.hpp), blocked everywhere else.
    sigdelset(&waitMask_, SIGIO);
}

void PosixTerminal::useNonBlockingOutput() {
    // A write must never block where no signal can end it: output waits in
    // ppoll instead.
    const int flags = fcntl(output_, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK)) return;
    if (fcntl(output_, F_SETFL, flags | O_NONBLOCK) == 0)
        undo_.push_back([fd = output_, flags] { fcntl(fd, F_SETFL, flags); });
}

void PosixTerminal::enterRawMode() {
    termios cooked{};
    if (!isatty(input_) || tcgetattr(input_, &cooked) != 0) return;
    termios raw = cooked;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(input_, TCSANOW, &raw) != 0) return;
    undo_.push_back([fd = input_, cooked] { tcsetattr(fd, TCSANOW, &cooked); });
}

void PosixTerminal::write(std::string_view bytes) {
    if (!dead_) queued_ += bytes;
}

void PosixTerminal::flush() {
    if (!dead_ && !queued_.empty()) {
        const std::size_t sent = writeAll(output_, queued_, [this] { return waitForRoom(); });
        if (sent > 0) {
            anythingSent_ = true;
            lastSentAt_ = Clock::now();
        }
        if (sent < queued_.size()) dead_ = true;
    }
    queued_.clear();
}

bool PosixTerminal::waitForRoom() {
    pollfd out{output_, POLLOUT, 0};
    const timespec wait = toTimespec(idleLimit_);
    const int ready = ppoll(&out, 1, &wait, &waitMask_);
    if ((ready < 0 && errno != EINTR) || ready == 0 || hangUpSeen) dead_ = true;
    if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))) dead_ = true;
    return !dead_;
}

std::string PosixTerminal::read(std::optional<Clock::duration> timeout) {
    if (dead_ || hangUpSeen) gone();
    pollfd in{input_, POLLIN, 0};
    timespec wait{};
    if (timeout) wait = toTimespec(*timeout);
    const int ready = ppoll(&in, 1, timeout ? &wait : nullptr, &waitMask_);
    if (ready < 0) {
        if (errno == EINTR && !hangUpSeen) return {};
        gone();
    }
    if (ready == 0) return {};
    char buffer[4096];
    const ssize_t n = ::read(input_, buffer, sizeof buffer);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) && !hangUpSeen) return {};
    gone();
}

void PosixTerminal::waitUntilTaken(Clock::duration bound) {
    constexpr std::chrono::milliseconds Look{10};
    flush();
    const Clock::time_point until = lastSentAt_ + bound;
    while (anythingSent_ && !dead_ && !hangUpSeen) {
        const std::optional<int> unsent = unsentBytes(output_);
        const Clock::duration left = until - Clock::now();
        if (unsent == 0 || left <= Clock::duration::zero()) return;
        // Nothing is asked for: the wait ends early only on the line's hang-up.
        pollfd out{output_, 0, 0};
        const timespec wait = toTimespec(unsent ? std::min<Clock::duration>(Look, left) : left);
        const int ready = ppoll(&out, 1, &wait, &waitMask_);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return;
    }
}

void PosixTerminal::gone() {
    dead_ = true;
    queued_.clear();
    throw CallerGone();
}

Clock::time_point PosixTerminal::now() { return Clock::now(); }

}  // namespace tavoril
