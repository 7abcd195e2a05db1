/*
 * Runs a program on the far side of a pseudo-terminal and reads what it sends with time stamps.
 * readBurst() gathers output until the program is blocked waiting for a key with nothing left to
 * read, which is how the end of a screen is known without a marker in the bytes. The object owns
 * the master descriptor and the child; reaped_ keeps the destructor from killing and waiting for a
 * pid that is already gone.
 */
#include "pty_child.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "host_line.hpp"

namespace tavoril::bench {

PtyChild::PtyChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder) {
    const test::HostLine line = test::startOnHostLine(program.string(), arguments, {"TERM=ansi"}, folder, 25, 80);
    master_ = line.master;
    pid_ = line.pid;
    started_ = line.forked;
    // With the parent's copy closed, reading the master can report the end once the child's side
    // is gone.
    close(line.slave);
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
        // A write may take just part of the bytes, so the rest goes round again.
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
    // An empty chunk means that the line has ended, unlike nullopt, which means nothing came in
    // time.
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
    // A running process shows a word here instead of a number, which fails the read and counts as
    // not waiting.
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
        // Polls without blocking, because a child still writing could stall on a full pty. Past
        // the patience it is killed and its usage still collected.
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
