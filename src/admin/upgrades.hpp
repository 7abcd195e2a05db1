#pragma once
// The upgrades from the earlier versions' files.

#include <string>

#include "terminal/console.hpp"

namespace tavoril {

enum class UpgradeFrom { Version01, Version04, Version08 };

struct UpgradeResult {
    bool restart = false;       // false: aborted, the program ends
    std::string sysopPassword;  // the password just written, for the restart
};
// Converts the older files; on success start-up resumes at its reading of
// the configuration with SYSOP rights.
UpgradeResult runUpgrade(Console& con, UpgradeFrom from);

}  // namespace tavoril
