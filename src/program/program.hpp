#pragma once
// The one way a program of ours starts and ends: the caller's line (his
// terminal on standard input and output, raw while we run and restored on
// every way out, or his own socket, spoken to in telnet, or a board's
// relay of it), the console over it, and the failure report when something
// fails.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/caller_socket.hpp"
#include "terminal/console.hpp"

namespace tavoril {

// Where the caller is, found from the program's arguments before anything
// is shown: his own socket (or the board's relay of it), where the board
// handed one over; nothing for standard input and output.
using CallersSocketFinder = std::function<std::optional<HandedSocket>(const std::vector<std::string>& arguments)>;

// Runs body on a console over the caller's socket, when `findSocket` gives
// one (in telnet unless it is the board's relay), else over stdin/stdout. When body returns, the files it left open
// are closed, and so written; a run cut short drops them unwritten, in
// this one place, before anything else. A ProgramFailure then prints its
// report on a new line (and logs it under the program's name) and gives
// the error number as the exit status; CallerGone ends quietly with status
// 0 and logs nothing, unless the line took not one byte; LimitReached shows
// the caller's last notice, logs it as a notice and ends with status 0;
// RunRefused logs why and ends with its own status; a node set up wrong
// (TAVORIL_IDLE_MINUTES not a limit, or arguments beside
// TAVORIL_ALIAS_LINE) is refused at once, as refuseStart does. Then the
// terminal's own colours and autowrap are given back, and the line is held
// until it has taken the last byte: at most 2 s after a last report, 50 ms
// after a normal end (a board that relays a byte at a time stops when the
// program ends). A start on standard input that is no terminal is logged.
// The arguments are blanked in the process's own list as soon as they are
// taken. The terminal is asked for its rows with the first screen.
int runProgram(const char* program, int argc, char** argv, const std::function<void(Console&)>& body,
               const CallersSocketFinder& findSocket = {});

// A start the node's settings or its drop file do not allow (no alias
// where the node takes it from): `why` on the caller's screen and in the
// log, and the program ends with status 2 before anything is written.
[[noreturn]] void refuseStart(Console& con, const std::string& why);

}  // namespace tavoril
