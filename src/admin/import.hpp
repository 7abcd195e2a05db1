#pragma once
// The import of new callers' profiles written by other programs.

#include "terminal/console.hpp"
#include "data/door_config.hpp"

namespace tavoril {

// /import in any case: NEWUSER.DAT merged into TAVUSERS.DAT; ends the program.
void runImport(Console& con, const DoorConfig& config);

}  // namespace tavoril
