#pragma once
// The SYSOP's maintenance modes, chosen by start-up from the command tail.

#include <string>

#include "common/console.hpp"
#include "data/door_config.hpp"

namespace tavoril {

// /CONFIG (installMode false) and /INSTALL (installMode true: the
// installer's defaults, then the installer's confirmation). Both end the
// program when they return.
void runConfigEditor(Console& con, bool installMode);

enum class UpgradeFrom { Version01, Version04, Version08 };

struct UpgradeResult {
    bool restart = false;       // false: aborted, the program ends
    std::string sysopPassword;  // the password just written, for the restart
};
// Converts the older files; on success start-up resumes at its reading of
// the configuration with SYSOP rights.
UpgradeResult runUpgrade(Console& con, UpgradeFrom from);

// /import in any case: NEWUSER.DAT merged into TAVUSERS.DAT; ends the program.
void runImport(Console& con, const DoorConfig& config);

}  // namespace tavoril
