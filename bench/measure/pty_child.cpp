#include "pty_child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

namespace tavoril::bench {

namespace {

// The modes a host hands over: a cooked line with the usual control keys.
termios cookedModes() {
    termios t{};
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_cc[VINTR] = 3;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

}  // namespace

PtyChild::PtyChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder) {
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string term = "TERM=ansi";
    char* envp[] = {term.data(), nullptr};
    const std::string where = folder.string();
    const std::string path = program.string();

    termios modes = cookedModes();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, &modes, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        if (chdir(where.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp);
        _exit(127);
    }
    close(slave);
}

PtyChild::~PtyChild() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
}

void PtyChild::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("could not send to the program");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::optional<Chunk> PtyChild::read(std::chrono::milliseconds patience) {
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(patience.count()));
    if (ready <= 0) return std::nullopt;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    const Clock::time_point at = Clock::now();
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
    if (n <= 0) return Chunk{{}, at};
    return Chunk{std::string(buffer, static_cast<std::size_t>(n)), at};
}

Burst PtyChild::readBurst(std::chrono::milliseconds patience) {
    Burst burst;
    const Clock::time_point until = Clock::now() + patience;
    while (Clock::now() < until) {
        std::optional<Chunk> chunk = read(std::chrono::milliseconds(1));
        if (!chunk) {
            // Once it waits for a key, nothing more comes until one is sent.
            if (!burst.bytes.empty() && waitingForKey() && !outputPending()) {
                burst.complete = true;
                break;
            }
            continue;
        }
        if (chunk->bytes.empty()) break;
        if (burst.bytes.empty()) burst.first = chunk->at;
        burst.last = chunk->at;
        burst.bytes += chunk->bytes;
    }
    return burst;
}

bool PtyChild::outputPending() const {
    pollfd p{master_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// The system call it is blocked in, from /proc: a poll whose first
// descriptor is its standard input, watched for input.
bool PtyChild::waitingForKey() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string fds;
    if (!(in >> number >> fds) || (number != SYS_ppoll && number != SYS_poll)) return false;
    const unsigned long address = std::stoul(fds, nullptr, 16);
    pollfd watched{};
    std::ifstream memory("/proc/" + std::to_string(pid_) + "/mem", std::ios::binary);
    memory.seekg(static_cast<std::streamoff>(address));
    if (!memory.read(reinterpret_cast<char*>(&watched), sizeof watched)) return false;
    return watched.fd == 0 && (watched.events & POLLIN);
}

void PtyChild::hangUp() { kill(pid_, SIGHUP); }

Clock::time_point PtyChild::waitEnd() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return Clock::now();
}

rusage PtyChild::waitExit(std::chrono::milliseconds patience) {
    rusage usage{};
    const Clock::time_point until = Clock::now() + patience;
    int status = 0;
    while (!reaped_) {
        if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            reaped_ = true;
        } else if (Clock::now() >= until) {
            kill(pid_, SIGKILL);
            wait4(pid_, &status, 0, &usage);
            reaped_ = true;
        } else {
            read(std::chrono::milliseconds(1));  // keeps the pty from filling
        }
    }
    return usage;
}

}  // namespace tavoril::bench
