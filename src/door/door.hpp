#pragma once
// The door program: start-up and everything a run of it does.

#include <optional>
#include <string>
#include <vector>

#include "terminal/caller_socket.hpp"
#include "terminal/console.hpp"

namespace tavoril {

// One run of the door on a console, from start-up to its end.
void runDoor(Console& con);

// The caller's own socket, where the drop file hands one over. The
// maintenance modes chosen before any file is read are the SYSOP's at his
// console: they keep standard input and output.
std::optional<HandedSocket> findDoorSocket(const std::vector<std::string>& arguments);

}  // namespace tavoril
