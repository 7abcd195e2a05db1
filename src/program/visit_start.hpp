#pragma once
// The start both programs make of a caller's visit, once the configuration
// is read: the caller named in the log, his drop file read, the alias the
// node takes from it, what the board says of his terminal, the profiles
// loaded and his own found; then, once the program has decided who he is,
// his name in the reports and his time on the call.

#include <string>
#include <string_view>

#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "data/profile_table.hpp"
#include "terminal/console.hpp"

namespace tavoril {

struct VisitRules {
    AliasMatch match = AliasMatch::Last;
    // The tail is the caller's alias, and names him in the log from the
    // start. The SYSOP's restart after an upgrade names nobody: its tail
    // was the switch.
    bool namesTheCaller = true;
};

struct VisitStart {
    DropFileInfo dropFile;
    // What his profile is found and made by: the command tail, or where
    // the node takes the alias from the drop file, that line's alias.
    std::string alias;
    bool aliasFromDropFile = false;
    int callerIndex = 0;  // his stored profile; 0 when there is none
};

// The first steps of every visit: the log names the caller by `tail`
// before anything can fail on his behalf; the drop file (the node's, or
// the configured one) is read and its node named in the log; where the
// node says so, the alias is taken from it, or the start refused
// (refuseStart) and the log names him by it; the console learns the
// character set and rows of his terminal where the board says them; and
// `table` is loaded, his profile found by the alias.
VisitStart startVisit(Console& con, const DoorConfig& config, ProfileTable& table, const std::string& tail,
                      const VisitRules& rules);

// Who a visit is for, as the program's rights decision has it.
enum class Visitor {
    Caller,          // named by his alias
    Sysop,           // named "the SYSOP"
    SysopAtConsole,  // the SYSOP at his console, after an upgrade: no time on a call
};

// The visit let in: the SYSOP named so in the reports of it, and the time
// the board gave the caller for this call kept (drop_file.hpp).
void admitVisitor(Console& con, const DropFileInfo& dropFile, Visitor visitor);

// The SYSOP named in the reports before he gives the password, as a
// maintenance switch has him; the log's lines name nobody.
void nameSysop();

// How a report names the caller of a visit: his alias as quotedAlias
// gives it, but never an alias that is the SYSOP password, which no log
// may hold.
std::string reportName(std::string_view alias, std::string_view sysopPassword);

}  // namespace tavoril
