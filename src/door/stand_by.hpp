#pragma once
// The screen start-up shows while it reads the files, and a maintenance
// mode starts from once the SYSOP password is given.

#include "terminal/console.hpp"

namespace tavoril {

// The header, then "Please stand by . . ." on the line below.
void showStandBy(Console& con);

}  // namespace tavoril
