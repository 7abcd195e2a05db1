#pragma once
// Copies of a failure report for the SYSOP. The caller's screen is not
// enough: boards draw their menu over a door's last screen at once, and
// none shows the exit status. So the report also goes, in the same words,
// to TAVORIL.LOG (event_log.hpp), to the system log and to standard error
// when that is not the caller's terminal (some boards give a door their
// console log there).

#include <string>

namespace tavoril {

// `program` names the report in the system log ("tavoril", "tavjoin").
void logFailureReport(const char* program, const std::string& report);

// The descriptor the caller's screen is written to (standard output, or
// his own socket), where no copy of a report goes.
void setCallersOutput(int fd);

// The program that runProgram is running ("tavoril", "tavjoin"), for the
// reports made below it.
void setReportingProgram(const char* program);

// A report that stops nothing (a field another node had changed, an end by
// the caller's time or idleness): the same ways as a failure report, under
// the running program's name.
void logNotice(const std::string& report);

// What the SYSOP's log alone keeps, under the running program's name: a
// profile deleted or edited by the SYSOP, a maintenance mode's result.
void logEvent(const std::string& event);

}  // namespace tavoril
