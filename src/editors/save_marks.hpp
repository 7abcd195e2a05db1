#pragma once
// The progress marks of the writes that show them on the console.

#include <functional>

#include "data/database_save.hpp"

namespace tavoril {

class Console;

// ". ", sent at once: after each line of TAVORIL.CFG and of the sample
// TAVUSERS.DAT.
std::function<void()> lineMarksOn(Console& con);

// A save's: the screen sent before it waits its turn, then ". " for each
// profile written and two line ends after the last, all sent together.
SaveProgress saveMarksOn(Console& con);

}  // namespace tavoril
