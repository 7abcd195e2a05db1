#pragma once
// "View Profiles", the home screen of a visit: one profile card at a time,
// scrolling with wrap-around, the list, and editing and deletion where the
// caller has the right.

#include "door/session_state.hpp"

namespace tavoril {

// Runs until the caller leaves through exitToBbs.
void runViewer(DoorRun& run);

void previousProfile(DoorRun& run);
void nextProfile(DoorRun& run);

}  // namespace tavoril
