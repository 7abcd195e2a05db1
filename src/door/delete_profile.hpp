#pragma once
// "Delete Profile": the profile on the viewer screen, after the caller has
// confirmed it. The last remaining profile is never deleted.

#include "door/session_state.hpp"

namespace tavoril {

// Called only where the caller has the right; returns with redrawViewer
// set. The table reaches the file when the caller leaves.
void deleteProfile(DoorRun& run);

}  // namespace tavoril
