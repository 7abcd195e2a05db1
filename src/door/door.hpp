#pragma once
// The door program: start-up and everything a run of it does.

#include "common/console.hpp"

namespace tavoril {

// One run of the door on a console, from start-up to its end.
void runDoor(Console& con);

}  // namespace tavoril
