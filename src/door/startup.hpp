#pragma once
// Start-up of the door, in the steps that tests and the restart after an
// upgrade enter one by one.

#include "door/session_state.hpp"

namespace tavoril {

// The state a run starts with: the command tail and the year of the date.
SessionState initialSessionState(const Console& con);

// From the reading of the configuration to the SYSOP test: the files read,
// the caller's profile found or made, his rights decided. False when the
// tail is a switch matched once the configuration is read (the import):
// its mode has ended the program's work.
bool prepareVisit(DoorRun& run);

// The viewer until the caller leaves; when his line drops, the table is
// written silently and CallerGone goes on up; when his time or the idle
// limit ends the visit, it is left as by X and LimitReached goes on up.
void runVisit(DoorRun& run);

}  // namespace tavoril
