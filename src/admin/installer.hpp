#pragma once
// The installer: the configuration editor on the installer's defaults,
// then its own confirmation and the fresh database.

#include "terminal/console.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

// The profile a fresh database holds, so the first caller has one to see.
ProfileRecord sampleProfile();

// /INSTALL: the configuration written from the installer's defaults, then
// the confirmation and the sample database or the abort message. The
// program ends when it returns.
void runInstall(Console& con);

}  // namespace tavoril
