#include "door/door_switches.hpp"

#include "admin/config_editor.hpp"
#include "admin/import.hpp"
#include "admin/installer.hpp"
#include "admin/upgrades.hpp"
#include "door/sysop_gate.hpp"
#include "program/visit_start.hpp"
#include "text/switch_words.hpp"

namespace tavoril {

namespace {

// Every mode asks for the SYSOP password first: each writes the folder's
// files.
struct DoorSwitch {
    SwitchWord word;
    SwitchEnd (*mode)(DoorRun& run);
    SwitchPoint matchedAt;
};

SwitchEnd install(DoorRun& run) {
    runInstall(run.con);
    return SwitchEnd::ProgramEnds;
}

SwitchEnd configure(DoorRun& run) {
    runConfigure(run.con);
    return SwitchEnd::ProgramEnds;
}

template <UpgradeFrom From>
SwitchEnd upgrade(DoorRun& run) {
    const UpgradeResult result = runUpgrade(run.con, From);
    if (!result.restart) return SwitchEnd::ProgramEnds;
    handOverAfterUpgrade(run.state, result.sysopPassword);
    return SwitchEnd::Restart;
}

constexpr auto upgradeFrom01 = upgrade<UpgradeFrom::Version01>;
constexpr auto upgradeFrom04 = upgrade<UpgradeFrom::Version04>;
constexpr auto upgradeFrom08 = upgrade<UpgradeFrom::Version08>;

SwitchEnd import(DoorRun& run) {
    runImport(run.con, run.config);
    return SwitchEnd::ProgramEnds;
}

// Matched in this order. The five in capitals are tested before any file
// is read, as written; /import needs the configuration, and is taken in
// any letter case.
constexpr DoorSwitch DoorSwitches[] = {
    {switch_word::Install, install, SwitchPoint::BeforeAnyFile},
    {switch_word::Config, configure, SwitchPoint::BeforeAnyFile},
    {switch_word::Upgrade01, upgradeFrom01, SwitchPoint::BeforeAnyFile},
    {switch_word::Upgrade04, upgradeFrom04, SwitchPoint::BeforeAnyFile},
    {switch_word::Upgrade08, upgradeFrom08, SwitchPoint::BeforeAnyFile},
    {switch_word::Import, import, SwitchPoint::AfterConfig},
};

const DoorSwitch* findSwitch(const std::string& tail, SwitchPoint point) {
    for (const DoorSwitch& doorSwitch : DoorSwitches) {
        if (doorSwitch.matchedAt == point && spells(tail, doorSwitch.word)) return &doorSwitch;
    }
    return nullptr;
}

}  // namespace

void handOverAfterUpgrade(SessionState& state, const std::string& sysopPassword) {
    state.currentUserIndex = 0;
    state.viewedIndex = 0;
    state.sysopMode = false;
    state.callerFound = false;
    state.restartAsSysop = true;
    state.commandTail = sysopPassword;
}

bool spellsSwitchBeforeAnyFile(const std::string& tail) {
    return findSwitch(tail, SwitchPoint::BeforeAnyFile) != nullptr;
}

SwitchEnd runSwitch(DoorRun& run, SwitchPoint point) {
    const DoorSwitch* chosen = findSwitch(run.state.commandTail, point);
    if (chosen == nullptr) return SwitchEnd::NoSwitch;
    nameSysop();
    if (point == SwitchPoint::BeforeAnyFile) {
        admitSysopOfFolder(run.con);
    } else {
        admitSysopOfConfig(run);
    }
    return chosen->mode(run);
}

}  // namespace tavoril
