#include "common/event_log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/local_time.hpp"

namespace tavoril {

namespace {

std::string loggedNode;
std::string loggedCaller;

struct WaitingLine {
    const char* program;
    std::string line;
    std::string event;
    bool inSystemLog;
};
int holds = 0;
std::vector<WaitingLine> waiting;

// A control byte in a name or a text could move the cursor of whoever
// reads the log on a terminal, or break the line in two.
std::string shown(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = ' ';
    }
    return out;
}

std::string orDash(const std::string& text) { return text.empty() ? "-" : shown(text); }

std::string formatLine(const char* program, const std::string& event) {
    return localTimeText("%Y-%m-%d %H:%M:%S") + " " + program + " node " + orDash(loggedNode) + " pid " + std::to_string(::getpid()) +
           " caller " + orDash(loggedCaller) + ": " + shown(event) + "\n";
}

// The file that has just passed the limit moves aside. Of two programs that
// find it so, the one that gets the file's lock renames it; the other then
// sees the name on a new file and leaves it.
void setAsideIfFull(int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || static_cast<std::size_t>(opened.st_size) <= EventLogLimit) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    struct stat named {};
    if (::lstat(EventLogName, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        std::rename(EventLogName, OldEventLogName);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Empty when written, else why not. Never a link followed, never anything
// but a plain file written; a FIFO in the log's place does not hold the
// open.
std::string writeLine(const std::string& line) {
    const int fd =
        ::open(EventLogName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a plain file";
    } else if (!writeAll(fd, line)) {
        why = std::strerror(errno);
    } else {
        setAsideIfFull(fd);
    }
    ::close(fd);
    return why;
}

void put(const WaitingLine& waitingLine) {
    const std::string why = writeLine(waitingLine.line);
    if (why.empty()) return;
    std::string message = std::string(EventLogName) + " not written (" + why + ")";
    if (!waitingLine.inSystemLog) message += ": " + shown(waitingLine.event);
    openlog(waitingLine.program, LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message.c_str());
    closelog();
}

}  // namespace

void setLoggedNode(const std::string& node) { loggedNode = node; }

void setLoggedCaller(const std::string& alias) { loggedCaller = alias; }

void appendToEventLog(const char* program, const std::string& event, bool inSystemLog) {
    WaitingLine line{program, formatLine(program, event), event, inSystemLog};
    if (holds > 0) {
        waiting.push_back(std::move(line));
    } else {
        put(line);
    }
}

EventLogHold::EventLogHold() { ++holds; }

EventLogHold::~EventLogHold() {
    if (--holds > 0) return;
    std::vector<WaitingLine> lines;
    lines.swap(waiting);
    for (const WaitingLine& line : lines) put(line);
}

}  // namespace tavoril
