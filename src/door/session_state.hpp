#pragma once
// What one run of the door holds: the console, the settings, the profile
// table, the drop file and the per-run state. Every screen of a visit takes
// the run by reference and reaches profiles by index.

#include <string>
#include <utility>

#include "terminal/console.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

struct SessionState {
    std::string commandTail;   // tested against the switches and the password
    std::string lookupAlias;   // the tail as received; never changed
    float currentYear = 0;
    int currentUserIndex = 0;  // the caller's own profile; 0 while none
    int viewedIndex = 0;       // the profile on the viewer screen
    int editIndex = 0;         // the profile the edit menu works on
    bool sysopMode = false;
    bool callerFound = false;
    bool redrawViewer = false;
    Key lastKey;
    bool restartAsSysop = false;  // set by an upgrade that restarts start-up
    bool aliasFromDropFile = false;  // the node took the tail from the drop file
};

struct DoorRun {
    explicit DoorRun(Console& console, SessionState start = {})
        : con(console), state(std::move(start)) {}

    Console& con;
    DoorConfig config;
    ProfileTable table;
    DropFileInfo dropFile;
    SessionState state;
    // The table has been written on the way out: the visit is over, and
    // nothing may write it again.
    bool tableSaved = false;
};

}  // namespace tavoril
