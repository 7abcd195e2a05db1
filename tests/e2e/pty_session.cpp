#include "pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace tavoril::test {

namespace {

using Clock = std::chrono::steady_clock;

// The modes a host hands over: a cooked line with the usual control keys.
termios cookedModes() {
    termios t{};
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

std::optional<int> decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return std::nullopt;
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const std::vector<std::string>& environment) {
    const std::string path =
        program.find('/') != std::string::npos ? program : std::string(TAVORIL_BIN_DIR) + "/" + program;
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string where = folder.string();

    termios modes = cookedModes();
    winsize size{};
    size.ws_row = VtermScreen::Rows;
    size.ws_col = VtermScreen::Columns;
    if (openpty(&master_, &slave_, nullptr, &modes, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The pty becomes the program's controlling terminal and its
        // standard input, output and error, as under a host.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGHUP, SIGTERM, SIGPIPE, SIGXFSZ, SIGINT}) signal(sig, SIG_DFL);
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        // Nothing of the test's own: only the three descriptors of the line.
        closefrom(3);
        if (chdir(where.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void PtySession::send(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("could not send to the program");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

int PtySession::pump(std::chrono::milliseconds wait) {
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
        if (pump(std::chrono::milliseconds(20)) <= 0 && over) return done();
    }
}

std::string PtySession::screenText() const {
    std::string text;
    for (int r = 0; r < VtermScreen::Rows; ++r)
        text += (r < 9 ? " " : "") + std::to_string(r + 1) + "|" + screen_.row(r) + "\n";
    return text;
}

testing::AssertionResult PtySession::rowShows(int r, const std::vector<Piece>& pieces) const {
    std::string text, wanted, shown;
    for (const Piece& piece : pieces) {
        text += piece.text;
        for (char ch : piece.text) wanted += ch == ' ' ? ' ' : colorMark(piece.color);
    }
    const std::size_t end = text.find_last_not_of(' ') + 1;
    text.erase(end);
    wanted.erase(end);
    const std::string actual = row(r);
    for (int c = 0; c < static_cast<int>(actual.size()); ++c)
        shown += actual[static_cast<std::size_t>(c)] == ' ' ? ' ' : colorMark(colorAt(r, c));
    if (actual == text && shown == wanted) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "row " << r << "\n  shows  |" << actual << "|\n  colours|" << shown
                                       << "|\n  wanted |" << text << "|\n  colours|" << wanted
                                       << "|\n(colours: a=0 ... p=15, A=16 ... P=31, ?=default)\n"
                                       << screenText();
}

char PtySession::colorMark(int color) {
    if (color < 0) return '?';
    return static_cast<char>(color < 16 ? 'a' + color : 'A' + color - 16);
}

int PtySession::rowWith(std::string_view text) const {
    for (int r = 0; r < VtermScreen::Rows; ++r)
        if (screen_.row(r).find(text) != std::string::npos) return r;
    return -1;
}

void PtySession::sendSignal(int sig) {
    if (pid_ > 0 && !ended()) kill(pid_, sig);
}

void PtySession::hangUp() { sendSignal(SIGHUP); }

void PtySession::terminate() { sendSignal(SIGTERM); }

void PtySession::crash() { sendSignal(SIGKILL); }

HostHangUp PtySession::hangUpAsHost() {
    HostHangUp hangUp;
    for (int sig : {SIGHUP, SIGTERM, SIGKILL}) {
        if (ended()) break;
        sendSignal(sig);
        hangUp.signalsSent.push_back(sig);
        waitExit(HostGrace);
    }
    hangUp.status = status_;
    return hangUp;
}

void PtySession::dropLine() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::optional<int> PtySession::waitExit(std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    while (!ended()) {
        if (Clock::now() >= until) return std::nullopt;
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
