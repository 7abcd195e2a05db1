#pragma once
// The SYSOP password: how it is told from what a caller gives, and the
// question asked before a maintenance mode may touch a folder that is
// already set up. The BBS passes the caller's alias as the command tail,
// and an alias can spell any switch or the password itself.

#include <string>
#include <string_view>

#include "common/console.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"

namespace tavoril {

// Whether the drop file names the caller by `text`: his alias (line 36)
// or his name (line 10). A caller may choose the password as either on
// the board, and is then only that caller. Boards and tavoril-node pad
// and re-case names differently, so each is compared with blanks at both
// ends removed, in one letter case, as code page 437 text.
bool namesTheCaller(std::string_view text, const DropFileInfo& dropFile);

// Asks for `password`, echoing an asterisk per key, and returns when it is
// given (isSysopPassword). Any other answer, an empty one included, is
// told in one line and ends the program through PasswordRefused, before
// anything is written. An empty password is never asked for, since no
// answer could be told apart from none: the screen says how the SYSOP
// sets one instead.
void askSysopPassword(Console& con, const std::string& password);

}  // namespace tavoril
