#pragma once
// The command tails that start a SYSOP's maintenance mode in place of a
// caller's visit, in one table. The BBS passes the caller's alias as the
// tail and an alias can spell any of them, so a mode asks for the SYSOP
// password first (sysop_gate.hpp).

#include <string>

#include "door/session_state.hpp"

namespace tavoril {

// Where start-up matches a switch: before it reads any file, or once it
// has read the configuration (where an upgrade restarts it too).
enum class SwitchPoint { BeforeAnyFile, AfterConfig };

// How start-up goes on after a switch is matched.
enum class SwitchEnd {
    NoSwitch,     // the tail is none of those matched here
    ProgramEnds,  // the mode has ended the program's work
    Restart,      // an upgrade: start-up resumes at reading the configuration
};

// What an upgrade leaves for the restart: nothing found, no rights yet, and
// the password it has just written as the tail.
void handOverAfterUpgrade(SessionState& state, const std::string& sysopPassword);

// The mode of the switch the tail spells at `point`, once the password is
// given; NoSwitch when it spells none.
SwitchEnd runSwitch(DoorRun& run, SwitchPoint point);

// Whether the tail spells a switch matched before any file is read.
bool spellsSwitchBeforeAnyFile(const std::string& tail);

}  // namespace tavoril
