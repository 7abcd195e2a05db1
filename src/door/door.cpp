#include "door/door.hpp"

#include "data/database_save.hpp"
#include "door/door_switches.hpp"
#include "door/stand_by.hpp"
#include "door/startup.hpp"
#include "program/callers_line.hpp"

namespace tavoril {

std::optional<HandedSocket> findDoorSocket(const std::vector<std::string>& arguments) {
    if (spellsSwitchBeforeAnyFile(commandTail(arguments))) return std::nullopt;
    return socketFromDropFile();
}

void runDoor(Console& con) {
    showStandBy(con);
    DoorRun run(con, initialSessionState(con));
    // Every way on ends in a save, and nearly every one asks something
    // first: a folder that cannot be written ends the run before that.
    checkDataFolder();
    if (runSwitch(run, SwitchPoint::BeforeAnyFile) == SwitchEnd::ProgramEnds) return;
    if (!prepareVisit(run)) return;
    runVisit(run);
}

}  // namespace tavoril
