#pragma once
// Where the caller is, as the files tell it before anything is shown.

#include <optional>

#include "terminal/caller_socket.hpp"

namespace tavoril {

// The caller's own socket, where the drop file that TAVORIL.CFG names
// hands one over (callersSocket in terminal/caller_socket), and whether it
// is the board's relay of his line, on which no telnet is spoken.
// Nothing when it does not, or when either file cannot be read: the run
// then meets that, and reports it, on standard input and output as ever.
std::optional<HandedSocket> socketFromDropFile();

}  // namespace tavoril
