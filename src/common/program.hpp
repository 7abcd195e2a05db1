#pragma once
// The one way a program of ours starts and ends: the caller's terminal on
// standard input and output (raw while we run, restored on every way out),
// the console over it, and the failure report when something fails.

#include <functional>
#include <string>

#include "common/console.hpp"

namespace tavoril {

// Runs body on a console over stdin/stdout. When body returns, the files
// it left open are closed, and so written; a run cut short drops them
// unwritten, in this one place, before anything else. A ProgramFailure
// then prints its report on a new line (and logs it under the program's
// name), waits at most 2 s for the line to take the report and gives the
// error number as the exit status; CallerGone ends quietly with status 0
// and logs nothing, unless the line took not one byte; LimitReached shows
// the caller's last notice, logs it as a notice and ends with status 0;
// RunRefused logs why and ends with its own status; a node set up wrong
// (TAVORIL_IDLE_MINUTES not a limit, or arguments beside
// TAVORIL_ALIAS_LINE) is refused at once, as refuseStart does. A start
// without a terminal on standard input is logged. The arguments are
// blanked in the process's own list as soon as they are taken. The
// terminal is asked for its rows with the first screen.
int runProgram(const char* program, int argc, char** argv, const std::function<void(Console&)>& body);

// A start the node's settings or its drop file do not allow (no alias
// where the node takes it from): `why` on the caller's screen and in the
// log, and the program ends with status 2 before anything is written.
[[noreturn]] void refuseStart(Console& con, const std::string& why);

}  // namespace tavoril
