#pragma once
// The installer's own steps, after the configuration editor has written
// the configuration from the installer's defaults.

#include "common/console.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

// The profile a fresh database holds, so the first caller has one to see.
ProfileRecord sampleProfile();

// The confirmation, then the sample database or the abort message.
void runInstaller(Console& con);

}  // namespace tavoril
