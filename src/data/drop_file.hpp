#pragma once
// DOOR.SYS as the BBS writes it: lines 1 to 15 read, 10 and 15 used (and
// line 4, the node, named in the SYSOP's log), and where the file goes that
// far, lines 18 and 19 (the caller's time left on this call, in seconds and
// in minutes) and 36 (the caller's alias).

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace tavoril {

struct DropFileInfo {
    std::array<std::string, 15> lines;
    // Line 36 of the 52-line form; empty when the file is shorter.
    std::string callerAlias;
    const std::string& nodeNumber() const { return lines[3]; }
    // Lines 18 and 19; empty when the file is shorter.
    std::string secondsLeft;
    std::string minutesLeft;
    const std::string& callerFullName() const { return lines[9]; }
    const std::string& securityLevel() const { return lines[14]; }
    // DOOR32.SYS lines 1 and 2 as written: the comm type (0 local, 1
    // serial, 2 telnet) and the comm or socket handle; empty for other
    // drop files.
    std::string commType;
    std::string commHandle;
};

// The time the BBS gives the caller for the rest of this call: line 18
// when it holds a whole number of seconds above 0, else line 19 when it
// holds a whole number of minutes above 0, else none (a 15-line file, 0,
// a negative or unreadable value).
std::optional<std::chrono::seconds> callerTimeLeft(const DropFileInfo& info);

// 53 when missing (76 when its folder is), 62 when shorter than 15 lines.
DropFileInfo readDropFile(const std::string& path);

}  // namespace tavoril
