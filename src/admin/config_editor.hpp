#pragma once
// The SYSOP's editor of the configuration, with its summary screen.

#include "common/console.hpp"

namespace tavoril {

// /CONFIG (installMode false) and /INSTALL (installMode true: the
// installer's defaults, then the installer's confirmation). Both end the
// program when they return.
void runConfigEditor(Console& con, bool installMode);

}  // namespace tavoril
