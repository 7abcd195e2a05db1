#pragma once
// The two ways a visit ends: the caller leaves, or his line drops. Both
// save the table once, merged into what other nodes saved meanwhile.

#include "door/session_state.hpp"

namespace tavoril {

// "Returning to the BBS " with a mark per profile while the table is
// written; the visit is then over.
void exitToBbs(DoorRun& run);

// The same save with nothing drawn, for a caller who is gone. Every change
// in the table was confirmed by him, so it is kept.
void saveAfterDroppedLine(DoorRun& run);

}  // namespace tavoril
