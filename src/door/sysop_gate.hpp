#pragma once
// The SYSOP password, asked before a maintenance mode may touch a folder
// that is already set up. The BBS passes the caller's alias as the command
// tail, and an alias can spell any switch.

#include <string>

#include "common/console.hpp"

namespace tavoril {

// Asks for `password`, echoing an asterisk per key, and returns when it is
// typed exactly. Any other answer, an empty one included, is told in one
// line and ends the program through PasswordRefused, before anything is
// written. An empty password is never asked for, since no answer could be
// told apart from none: the screen says how the SYSOP sets one instead.
void askSysopPassword(Console& con, const std::string& password);

}  // namespace tavoril
