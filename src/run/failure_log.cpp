#include "run/failure_log.hpp"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include "run/descriptor_output.hpp"
#include "run/event_log.hpp"

namespace tavoril {

namespace {

const char* reportingProgram = "tavoril";
int callersOutput = STDOUT_FILENO;

// Two descriptors on one terminal (as a board's pty usually is) or on one
// file: a report written to both would show twice.
bool sameFile(int a, int b) {
    struct stat first {}, second {};
    if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
    if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) return first.st_rdev == second.st_rdev;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void logFailureReport(const char* program, const std::string& report) {
    // Every copy as the SYSOP's log has it: whoever reads the system log
    // or standard error on a terminal is as exposed as the reader of ours.
    const std::string logged = loggedText(report);
    openlog(program, LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", logged.c_str());
    closelog();
    appendToEventLog(program, report, true);
    // Where nobody reads it, the report has its other ways.
    if (!sameFile(STDERR_FILENO, callersOutput))
        writeAll(STDERR_FILENO, std::string(program) + ": " + logged + "\n");
}

void setReportingProgram(const char* program) { reportingProgram = program; }

void setCallersOutput(int fd) { callersOutput = fd; }

void logNotice(const std::string& report) { logFailureReport(reportingProgram, report); }

void logEvent(const std::string& event) { appendToEventLog(reportingProgram, event, false); }

}  // namespace tavoril
