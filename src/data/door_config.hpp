#pragma once
// TAVORIL.CFG: nine lines, each one setting taken whole, CR LF after each.

#include <string>

namespace tavoril {

class Console;

inline constexpr const char* ConfigFileName = "TAVORIL.CFG";

struct DoorConfig {
    std::string dropFilePath;          // 1
    std::string defaultBirthday;       // 2
    std::string defaultGender;         // 3
    std::string defaultEducation;      // 4
    std::string defaultOccupation;     // 5
    std::string sysopRealName;         // 6
    std::string sysopPassword;         // 7
    std::string usersAllowedToDelete;  // 8: "YES" or "NO", compared exactly
    std::string versionLine;           // 9
};

// All nine lines; 53 when the file is missing, 62 when it is short.
DoorConfig readConfig();
// The first `lines` lines only (the configuration editor reads 8, the
// upgrades 7); the rest stay empty.
DoorConfig readConfigLines(int lines);

// Rewrites the file, owner-only, with ". " on the console after each of
// lines 1 to 7.
void writeConfig(const DoorConfig& config, Console& con);

// What a fresh installation starts from; the password is a build setting.
DoorConfig installerDefaults();

}  // namespace tavoril
