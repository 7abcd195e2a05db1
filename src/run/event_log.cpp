#include "run/event_log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "run/descriptor_output.hpp"
#include "run/local_time.hpp"
#include "text/code_page.hpp"

namespace tavoril {

namespace {

std::string loggedNode;
LoggedCaller caller;
std::string secret;  // as code page text

struct WaitingLine {
    const char* program;
    std::string line;
    std::string event;
    bool inSystemLog;
};
int holds = 0;
std::vector<WaitingLine> waiting;

constexpr std::string_view SecretShown = "(the SYSOP password)";

std::string withoutSecret(std::string text) {
    if (secret.empty()) return text;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + SecretShown.size()))
        text.replace(at, secret.size(), SecretShown);
    return text;
}

// Printable ASCII is the one thing every terminal shows as it is: a byte
// above it may be a C1 control (0x9B alone is CSI to an 8-bit terminal,
// and part of many a UTF-8 letter), one below it moves the cursor or
// breaks the line.
std::string asciiOnly(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 32 && byte < 127) {
            out += ch;
        } else {
            out += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
        }
    }
    return out;
}

std::string orDash(const std::string& text) { return text.empty() ? "-" : loggedText(text); }

std::string formatLine(const char* program, const std::string& event) {
    return localTimeText("%Y-%m-%d %H:%M:%S") + " " + program + " node " + orDash(loggedNode) + " pid " +
           std::to_string(::getpid()) + " caller " + orDash(caller.alias) + ": " + loggedText(event) + "\n";
}

bool writeWhole(int fd, const std::string& line) { return writeAll(fd, line) == line.size(); }

void warnSystemLog(const char* program, const std::string& message) {
    openlog(program, LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message.c_str());
    closelog();
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file `seen` moves aside as TAVORIL.LOG.1, if it still has the log's
// name: of two programs that find it so, the second sees the name on
// another file and leaves it. Errno tells why not.
bool setAside(const struct stat& seen) {
    struct stat named {};
    if (::lstat(EventLogName, &named) != 0) return false;
    if (!sameFile(named, seen)) return true;
    return std::rename(EventLogName, OldEventLogName) == 0;
}

// A full log that cannot be set aside is begun afresh in its place, so
// that it stays bounded all the same; its first line says why.
void beginAfresh(const char* program, int fd) {
    const std::string why = std::string(OldEventLogName) + " cannot be replaced (" + std::strerror(errno) +
                            "), so the lines before this one were dropped to keep " + EventLogName +
                            " within 1 MiB: remove what stands at " + OldEventLogName;
    if (::ftruncate(fd, 0) == 0) writeWhole(fd, formatLine(program, why));
    warnSystemLog(program, why);
}

// The file that has just passed the limit moves aside. Of two programs that
// find it so, the one that gets the file's lock deals with it.
void setAsideIfFull(const char* program, int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || static_cast<std::size_t>(opened.st_size) <= EventLogLimit) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    if (!setAside(opened)) beginAfresh(program, fd);
}

constexpr int LogFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Why a plain file in the log's place is not the folder's own, or "" when
// it is: a second link would take every line into another file too, and
// a file this user may not write keeps every line out.
std::string notOwnLog(int fd, int openErrno, struct stat& info) {
    if (fd >= 0) return info.st_nlink > 1 ? "it had more than one link" : "";
    if (openErrno != EACCES && openErrno != EPERM) return "";
    if (::lstat(EventLogName, &info) != 0 || !S_ISREG(info.st_mode)) return "";
    return "this user may not write it";
}

// The log open for appending, or -1 with `why`. Never a link followed,
// never anything but a plain file written; a FIFO in the log's place does
// not hold the open. A log that is not the folder's own is set aside first,
// and the new one says so.
int openLog(const char* program, std::string& why) {
    std::string setAsideBecause;
    for (;;) {
        const int fd = ::open(EventLogName, LogFlags, 0600);
        const int openErrno = errno;
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd);
            why = "not a plain file";
            return -1;
        }
        const std::string foreign = notOwnLog(fd, openErrno, info);
        if (foreign.empty() && fd >= 0) {
            if (!setAsideBecause.empty())
                writeWhole(fd, formatLine(program, std::string(EventLogName) + " was set aside as " + OldEventLogName +
                                                       ": " + setAsideBecause));
            return fd;
        }
        if (fd >= 0) ::close(fd);
        if (foreign.empty() || !setAsideBecause.empty()) {
            why = foreign.empty() ? std::strerror(openErrno) : "not the folder's own: " + foreign;
            return -1;
        }
        if (!setAside(info)) {
            why = "not the folder's own (" + foreign + "), and " + OldEventLogName + " cannot be replaced";
            return -1;
        }
        setAsideBecause = foreign;
    }
}

// Empty when written, else why not.
std::string writeLine(const char* program, const std::string& line) {
    std::string why;
    const int fd = openLog(program, why);
    if (fd < 0) return why;
    if (!writeWhole(fd, line)) {
        why = std::strerror(errno);
    } else {
        setAsideIfFull(program, fd);
    }
    ::close(fd);
    return why;
}

void put(const WaitingLine& waitingLine) {
    const std::string why = writeLine(waitingLine.program, waitingLine.line);
    if (why.empty()) return;
    std::string message = std::string(EventLogName) + " not written (" + why + ")";
    if (!waitingLine.inSystemLog) message += ": " + loggedText(waitingLine.event);
    warnSystemLog(waitingLine.program, message);
}

}  // namespace

void keepOutOfLog(const std::string& password) { secret = codePageText(password); }

std::string loggedText(std::string_view text) { return asciiOnly(withoutSecret(codePageText(text))); }

void setLoggedNode(const std::string& node) { loggedNode = node; }

void nameLoggedCaller(LoggedCaller named) { caller = std::move(named); }

const LoggedCaller& loggedCaller() { return caller; }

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
