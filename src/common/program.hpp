#pragma once
// The one way a program of ours starts and ends: the caller's terminal on
// standard input and output (raw while we run, restored on every way out),
// the console over it, and the failure report when something fails.

#include <functional>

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
// RunRefused logs why and ends with its own status; an idle limit set
// wrong (TAVORIL_IDLE_MINUTES) is refused at once with status 2. A start
// without a terminal on standard input is logged. The arguments are
// blanked in the process's own list as soon as they are taken.
int runProgram(const char* program, int argc, char** argv, const std::function<void(Console&)>& body);

}  // namespace tavoril
