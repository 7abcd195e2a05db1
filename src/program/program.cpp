#include "program/program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

#include "files/folder_owner.hpp"
#include "files/text_file.hpp"
#include "run/event_log.hpp"
#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "run/local_time.hpp"
#include "run/node_settings.hpp"
#include "terminal/caller_gone.hpp"
#include "terminal/posix_terminal.hpp"
#include "terminal/telnet_terminal.hpp"
#include "text/storable_text.hpp"

namespace tavoril {

namespace {

void printOnALineOfItsOwn(Console& con, const std::string& text) {
    if (con.screen().column() != 0) con.newLine();
    con.print(text);
    con.newLine();
}

// A report on the caller's screen, on a line of its own unless the screen
// has said it already, then in the log.
void report(const char* program, Console& con, const std::string& text, bool shown = false) {
    if (!shown) printOnALineOfItsOwn(con, text);
    con.flush();
    logFailureReport(program, text);
}

// The error number is the exit status a BBS keeps as the door's errorlevel.
int exitStatus(const ProgramFailure& failure) {
    const int code = failure.code();
    return code > 0 && code < 256 ? code : 1;
}

// A hang-up that comes while the program is already on its way out must not
// turn a clean end into a death by signal. Blocked for the whole run (the
// terminal opens them only inside its waits), it stays pending until the
// process has ended.
void holdHangUpsToTheEnd() {
    sigset_t hangUps;
    sigemptyset(&hangUps);
    sigaddset(&hangUps, SIGHUP);
    sigaddset(&hangUps, SIGTERM);
    sigprocmask(SIG_BLOCK, &hangUps, nullptr);
}

// The arguments, then blanked where the process keeps them: the SYSOP
// password may be among them, and every local user can read a process's
// argument list (ps, /proc/<pid>/cmdline) for as long as it runs.
std::vector<std::string> takeArguments(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (int i = 1; i < argc; ++i) std::memset(argv[i], 0, std::strlen(argv[i]));
    return arguments;
}

// How long a last report may keep the program from ending while the line
// takes it.
constexpr std::chrono::seconds ReportPatience{2};
// How long the line is held after the last byte of a normal end: enough
// for a board's relay that moves a byte at a time (and stops when the
// program ends) to pass the last screen's end and the terminal's own
// settings; nothing on a line that says it has taken them.
constexpr std::chrono::milliseconds LastBytesHold{50};

// How a run ended: its exit status, and how long the line is held for
// what it still has to take.
struct RunEnd {
    int status;
    Clock::duration hold;
};

// What standard input is, for a start that found no caller's line there:
// a host started in the wrong mode gives a door /dev/null or a socket.
std::string standardInput() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) return "closed";
    if (S_ISFIFO(info.st_mode)) return "a pipe";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/fd/0", path, sizeof path);
    const std::string name = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "";
    if (S_ISREG(info.st_mode)) return "the file " + name;
    if (S_ISDIR(info.st_mode)) return "the folder " + name;
    return name.empty() ? "no terminal" : name;
}

// A line hung up before the start is no terminal any more either. True
// when there is one.
bool noteStartWithoutTerminal() {
    if (::isatty(STDIN_FILENO)) return true;
    logNotice("Started without a terminal: standard input is " + standardInput());
    return false;
}

std::optional<int> descriptorOf(const std::optional<HandedSocket>& handed) {
    return handed ? std::optional<int>(handed->descriptor) : std::nullopt;
}

// The caller's line: his socket when the board handed it over (in telnet,
// unless it is the board's relay), else standard input and output.
struct CallersLine {
    CallersLine(const std::optional<HandedSocket>& handed, Clock::duration idleLimit)
        : socket(descriptorOf(handed)),
          line(socket.value_or(STDIN_FILENO), socket.value_or(STDOUT_FILENO), idleLimit) {
        if (handed && handed->telnet) telnet.emplace(line);
    }
    Terminal& terminal() {
        if (telnet) return *telnet;
        return line;
    }
    std::string name() const {
        return socket ? "the caller's socket is descriptor " + std::to_string(*socket)
                      : "standard input is " + standardInput();
    }

    std::optional<int> socket;
    PosixTerminal line;
    std::optional<TelnetTerminal> telnet;
};

// A line that took not one byte was gone before the caller saw anything.
void noteLineGoneAtStart(const CallersLine& line, bool startedOnTerminal) {
    if (startedOnTerminal && !line.line.anythingSent())
        logNotice("The line was gone before the first screen: " + line.name());
}

// A node set up wrong, or a tail no file could hold, is refused before
// anything runs, rather than run on a guess at what the SYSOP meant.
constexpr int RefusedStartStatus = 2;

void checkStart(Console& con, const std::optional<Clock::duration>& idleLimit) {
    if (!idleLimit) refuseStart(con, "TAVORIL_IDLE_MINUTES must be a whole number of minutes from 1 to 60; not started");
    if (nodeAliasLine() && !con.readCommandTail().empty()) {
        refuseStart(con, "TAVORIL_ALIAS_LINE takes the caller's alias from the drop file, and arguments "
                         "were given as well; not started");
    }
    if (con.readCommandTail().size() > LongestAlias) {
        refuseStart(con, "The alias (the command tail) is longer than " + std::to_string(LongestAlias) +
                             " characters; not started");
    }
}

// Run as root, a program that could not become the data folder's owner
// must not write even the log: it says so on the screen alone.
RunEnd refuseUnlogged(Console& con) {
    printOnALineOfItsOwn(con, "Run as root, it could not work as the data folder's owner: run it as that user");
    con.flush();
    return {RefusedStartStatus, ReportPatience};
}

// The caller's time or his idle line ended the run: his last line on the
// bottom row, and a word to the SYSOP, who has nothing to mend.
void endByLimit(Console& con, const LimitReached& end) {
    con.showNotice(lastNotice(end));
    con.flush();
    logNotice(limitReport(loggedCaller().inReports, end));
}

// The end of a run cut short, by what it threw (being handled now).
RunEnd endCutShort(const char* program, Console& con, const CallersLine& line, bool startedOnTerminal) {
    try {
        throw;
    } catch (const ProgramFailure& failure) {
        report(program, con, failureReport(failure));
        return {exitStatus(failure), ReportPatience};
    } catch (const CallerGone&) {
        noteLineGoneAtStart(line, startedOnTerminal);
        return {0, Clock::duration::zero()};
    } catch (const LimitReached& end) {
        endByLimit(con, end);
        return {0, ReportPatience};
    } catch (const RunRefused& refused) {
        report(program, con, refused.what(), refused.shown());
        return {refused.status(), ReportPatience};
    } catch (const std::exception&) {
        // Nothing the programs mean to end on, but the files and the
        // caller's terminal are still put right on the way out.
        return {1, LastBytesHold};
    }
}

RunEnd runBody(const char* program, Console& con, const CallersLine& line, bool startedOnTerminal,
               const std::optional<Clock::duration>& idleLimit, const std::function<void(Console&)>& body) {
    try {
        checkStart(con, idleLimit);
        con.keepIdleLimit(*idleLimit);
        body(con);
        TextFile::closeAll();
        return {0, LastBytesHold};
    } catch (...) {
        // However the run was cut short, nothing more reaches a file: what
        // is still open is dropped here, the old files left as they were.
        TextFile::abandonAll();
        return endCutShort(program, con, line, startedOnTerminal);
    }
}

}  // namespace

void refuseStart(Console& con, const std::string& why) {
    printOnALineOfItsOwn(con, why);
    throw RunRefused(RefusedStartStatus, why);
}

int runProgram(const char* program, int argc, char** argv, const std::function<void(Console&)>& body,
               const CallersSocketFinder& findSocket) {
    holdHangUpsToTheEnd();
    setReportingProgram(program);
    // Before any file is touched (the socket's drop file, the log's first
    // line) and before anything is shown.
    const FolderOwnerIdentity identity;
    const std::optional<Clock::duration> idleLimit = nodeIdleLimit();
    std::vector<std::string> arguments = takeArguments(argc, argv);
    const std::optional<HandedSocket> handed =
        findSocket && identity.taken() ? findSocket(arguments) : std::nullopt;
    setCallersOutput(descriptorOf(handed).value_or(STDOUT_FILENO));
    // Without telnet nothing on the caller's own socket could reach him.
    if (const auto missing = handed && handed->telnet ? TelnetTerminal::libraryMissing() : std::nullopt) {
        logFailureReport(program, *missing);
        return RefusedStartStatus;
    }
    // From here a full disk or a size limit is a write error.
    CallersLine line(handed, idleLimit.value_or(DefaultIdleLimit));
    Console con(line.terminal(), localDate(), std::move(arguments),
                nodeUtf8Screens() ? WireEncoding::Utf8 : WireEncoding::Cp437);
    RunEnd end{};
    if (identity.taken()) {
        const bool startedOnTerminal = handed.has_value() || noteStartWithoutTerminal();
        con.askCallerRows();
        end = runBody(program, con, line, startedOnTerminal, idleLimit, body);
    } else {
        end = refuseUnlogged(con);
    }
    // The terminal's own settings go out before the wait, so that they too
    // reach a caller whose board stops relaying when the program ends.
    con.end();
    line.line.waitUntilTaken(end.hold);
    return end.status;
}

}  // namespace tavoril
