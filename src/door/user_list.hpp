#pragma once
// "List Users": every alias, with the real name under those that show one,
// in pages of 14 lines, then a jump to a profile by alias or real name.

#include "door/session_state.hpp"

namespace tavoril {

// Returns with redrawViewer set; viewedIndex changes only when the caller
// picked a profile.
void listUsers(DoorRun& run);

}  // namespace tavoril
