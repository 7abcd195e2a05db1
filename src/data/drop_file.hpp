#pragma once
// DOOR.SYS as the BBS writes it: lines 1 to 15 read, 10 and 15 used (and
// line 4, the node, named in the SYSOP's log), and line 36, the caller's
// alias, where the file goes that far.

#include <array>
#include <string>

namespace tavoril {

struct DropFileInfo {
    std::array<std::string, 15> lines;
    // Line 36 of the 52-line form; empty when the file is shorter.
    std::string callerAlias;
    const std::string& nodeNumber() const { return lines[3]; }
    const std::string& callerFullName() const { return lines[9]; }
    const std::string& securityLevel() const { return lines[14]; }
};

// 53 when missing (76 when its folder is), 62 when shorter than 15 lines.
DropFileInfo readDropFile(const std::string& path);

}  // namespace tavoril
