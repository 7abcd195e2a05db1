#pragma once
// TAVORIL.CFG: nine lines, each one setting taken whole, CR LF after each.

#include <functional>
#include <string>
#include <string_view>

namespace tavoril {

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

// Rewrites the file, owner-only; `lineWritten` runs after each of lines 1
// to 7, where the writers show their progress mark.
void writeConfig(const DoorConfig& config, const std::function<void()>& lineWritten = {});

// Whether `given` (the command tail or a typed answer) is the password of
// TAVORIL.CFG. Both are taken as code page 437 text in which a UTF-8
// sequence of a character counts as that character, so é is the same
// password as typed on a code page 437 terminal (130), on a UTF-8 one, in
// a tail from a UTF-8 system or written in line 7 by a UTF-8 editor. Letter
// case counts. An empty password is never given: every empty tail would
// be it.
bool isSysopPassword(std::string_view given, std::string_view password);

// What a fresh installation starts from; the password is a build setting.
DoorConfig installerDefaults();

}  // namespace tavoril
