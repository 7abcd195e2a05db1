#include "pty_session.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "host_line.hpp"

namespace tavoril::test {

namespace {

using Clock = std::chrono::steady_clock;

// Folds both endings into one int: exit(3) gives 3, death by SIGKILL gives -9. A status that is
// neither gives nothing.
std::optional<int> decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return std::nullopt;
}

bool sendsUtf8(const std::vector<std::string>& environment) {
    return std::find(environment.begin(), environment.end(), "TAVORIL_UTF8=1") != environment.end();
}

// A connected pair over loopback TCP: the caller's end and the board's.
std::pair<int, int> loopbackConnection() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = listener >= 0 && caller >= 0 &&
                           bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                           listen(listener, 1) == 0 &&
                           getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                           connect(caller, reinterpret_cast<sockaddr*>(&address), size) == 0;
    const int board = connected ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (listener >= 0) close(listener);
    if (board < 0) {
        if (caller >= 0) close(caller);
        throw std::runtime_error("no loopback connection");
    }
    return {caller, board};
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const std::vector<std::string>& environment,
                       CallerLine callerLine, TelnetClient::Agrees agrees)
    : screen_(sendsUtf8(environment)),
      telnet_(agrees),
      onSocket_(callerLine != CallerLine::Pty),
      relayed_(callerLine == CallerLine::Relay) {
    const std::string path =
        program.find('/') != std::string::npos ? program : std::string(TAVORIL_BIN_DIR) + "/" + program;
    int board = -1;
    if (onSocket_) {
        std::tie(client_, board) = loopbackConnection();
        fcntl(client_, F_SETFL, fcntl(client_, F_GETFL) | O_NONBLOCK);
    }
    const HostLine line = startOnHostLine(path, arguments, environment, folder, VtermScreen::Rows,
                                          VtermScreen::Columns, {board, CallersSocket});
    if (board >= 0) close(board);
    master_ = line.master;
    slave_ = line.slave;
    pid_ = line.pid;
}

PtySession::~PtySession() {
    if (client_ >= 0) close(client_);
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// On the socket the program's answers are read meanwhile, so that a flood
// of commands never stops both ends at once.
void PtySession::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty() && fd >= 0) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && fd == client_) {
            pumpSocket(std::chrono::milliseconds(10));
            continue;
        }
        if (n <= 0) throw std::runtime_error("could not send to the program");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PtySession::send(std::string_view bytes) {
    if (onSocket_) {
        writeAll(client_, relayed_ ? std::string(bytes) : telnet_.encode(bytes));
    } else {
        writeAll(master_, bytes);
    }
}

void PtySession::sendRaw(std::string_view bytes) { writeAll(onSocket_ ? client_ : master_, bytes); }

// The caller's socket carries the screen; whatever reaches the pty is kept
// apart, and drained so that it never holds the program up.
int PtySession::pumpSocket(std::chrono::milliseconds wait) {
    if (client_ < 0) return -1;
    pollfd p[2] = {{client_, POLLIN, 0}, {master_, POLLIN, 0}};
    if (poll(p, master_ >= 0 ? 2 : 1, static_cast<int>(wait.count())) <= 0) return 0;
    char buffer[4096];
    if (master_ >= 0 && (p[1].revents & POLLIN)) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) ptyOutput_.append(buffer, static_cast<std::size_t>(n));
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return 0;
    const ssize_t n = read(client_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (n <= 0) return -1;
    const std::string_view wire(buffer, static_cast<std::size_t>(n));
    std::string answers;
    const std::string data = relayed_ ? std::string(wire) : telnet_.take(wire, answers);
    if (!answers.empty()) writeAll(client_, answers);
    output_ += data;
    screen_.feed(data);
    return static_cast<int>(n);
}

int PtySession::pump(std::chrono::milliseconds wait) {
    if (onSocket_) return pumpSocket(wait);
    if (master_ < 0) return -1;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return 0;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (n <= 0) return -1;
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    output_ += bytes;
    screen_.feed(bytes);
    return static_cast<int>(n);
}

void PtySession::fillOutput() {
    const int line = open(ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (line < 0) throw std::runtime_error("could not open the line's program side");
    // The kernel moves what is written on to the master's side a moment
    // later, which makes room again: filled until a round finds none.
    const std::string nuls(4096, '\0');
    for (bool room = true; room;) {
        room = false;
        for (const std::size_t size : {nuls.size(), std::size_t{1}}) {
            while (write(line, nuls.data(), size) > 0) room = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(line);
}

bool PtySession::ended() {
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = decodeStatus(status);
    return status_.has_value();
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds patience) {
    return waitUntil([&] { return rowWith(text) >= 0; }, patience);
}

bool PtySession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= until) return false;
        // An ended program has nothing more to show once its output is read.
        const bool over = ended();
        // The end is sampled before the read: a program that ends in between gets another round,
        // so its last output is not missed.
        if (pump(std::chrono::milliseconds(20)) <= 0 && over) return done();
    }
}

int PtySession::rowWith(std::string_view text) const {
    for (int r = 0; r < VtermScreen::Rows; ++r)
        if (screen_.row(r).find(text) != std::string::npos) return r;
    return -1;
}

void PtySession::sendSignal(int sig) {
    if (pid_ > 0 && !ended()) kill(pid_, sig);
}

void PtySession::hangUp() {
    if (!onSocket_) {
        sendSignal(SIGHUP);
    } else if (client_ >= 0) {
        close(client_);
        client_ = -1;
    }
}

void PtySession::terminate() { sendSignal(SIGTERM); }

void PtySession::crash() { sendSignal(SIGKILL); }

HostHangUp PtySession::hangUpAsHost() {
    HostHangUp hangUp;
    for (int sig : {SIGHUP, SIGTERM, SIGKILL}) {
        if (ended()) break;
        sendSignal(sig);
        hangUp.signalsSent.push_back(sig);
        // Returns as soon as the program ends, so one that obeys SIGHUP leaves just that signal in
        // the list.
        waitExit(HostGrace);
    }
    hangUp.status = status_;
    return hangUp;
}

void PtySession::dropLine() {
    if (onSocket_ && client_ >= 0) {
        // Closed with data unread, or lingering for none: a reset.
        const linger reset{1, 0};
        setsockopt(client_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        close(client_);
        client_ = -1;
        return;
    }
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    while (!ended()) {
        if (Clock::now() >= until) return std::nullopt;
        // With the master closed pump() returns at once, and without this sleep the loop would
        // spin.
        if (pump(std::chrono::milliseconds(20)) < 0) usleep(20'000);
    }
    // What the program wrote before it ended is still in the pty.
    while (pump(std::chrono::milliseconds(0)) > 0) {
    }
    return status_;
}

termios PtySession::modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

}  // namespace tavoril::test
