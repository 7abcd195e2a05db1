#include "program/visit_start.hpp"

#include <optional>

#include "program/program.hpp"
#include "run/event_log.hpp"
#include "run/node_settings.hpp"
#include "text/printable_text.hpp"

namespace tavoril {

namespace {

// How reports name the SYSOP: a start by the password has it for a tail,
// and it is never written anywhere.
constexpr const char* SysopInReports = "the SYSOP";

// By his alias, in the log's lines and the reports of his visit; never by
// the SYSOP password.
void nameCaller(const std::string& alias, const DoorConfig& config) {
    const bool password = isSysopPassword(alias, config.sysopPassword);
    nameLoggedCaller({password ? std::string() : alias, reportName(alias, config.sysopPassword)});
}

// Where the node takes the caller's alias from the drop file, it is what
// his profile is found by from here on, as a board's tail would be.
void takeNodeAlias(Console& con, VisitStart& visit, const std::string& line, const std::string& path) {
    const NodeAlias taken = nodeAlias(visit.dropFile, line, path);
    if (!taken.refusal.empty()) refuseStart(con, taken.refusal);
    visit.alias = taken.alias;
    visit.aliasFromDropFile = true;
}

// What the board says of the caller's terminal, where it says it.
void describeCallersTerminal(Console& con, const DropFileInfo& dropFile) {
    if (dropFile.encoding) con.useCallerEncoding(*dropFile.encoding);
    if (dropFile.screenRows) con.setCallerRows(*dropFile.screenRows);
}

}  // namespace

VisitStart startVisit(Console& con, const DoorConfig& config, ProfileTable& table, const std::string& tail,
                      const VisitRules& rules) {
    VisitStart visit;
    visit.alias = tail;
    if (rules.namesTheCaller) nameCaller(tail, config);
    const std::string path = callersDropFilePath(config.dropFilePath);
    visit.dropFile = readDropFile(path);
    setLoggedNode(visit.dropFile.nodeNumber);
    if (const std::optional<std::string> line = nodeAliasLine()) {
        takeNodeAlias(con, visit, *line, path);
        if (rules.namesTheCaller) nameCaller(visit.alias, config);
    }
    describeCallersTerminal(con, visit.dropFile);
    visit.callerIndex = loadDatabase(table, visit.alias, rules.match);
    return visit;
}

void admitVisitor(Console& con, const DropFileInfo& dropFile, Visitor visitor) {
    if (visitor != Visitor::Caller) nameSysop();
    if (visitor == Visitor::SysopAtConsole) return;
    if (auto left = callerTimeLeft(dropFile)) con.keepTimeLeft(*left);
}

void nameSysop() { nameLoggedCaller({"", SysopInReports}); }

std::string reportName(std::string_view alias, std::string_view sysopPassword) {
    if (isSysopPassword(alias, sysopPassword)) return "a caller whose alias is the SYSOP password";
    return quotedAlias(alias);
}

}  // namespace tavoril
