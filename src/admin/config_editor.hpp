#pragma once
// The SYSOP's editor of the configuration, with its summary screen.

#include "terminal/console.hpp"
#include "data/door_config.hpp"

namespace tavoril {

// The summary screen and its setting screens on `config`, then the
// configuration written with an empty version line.
void editConfig(Console& con, DoorConfig config);

// /CONFIG: the editor on lines 1 to 8 of TAVORIL.CFG. The program ends
// when it returns.
void runConfigure(Console& con);

}  // namespace tavoril
