#include "join/questionnaire.hpp"

#include <string>
#include <string_view>

#include "terminal/coloured_text.hpp"
#include "run/event_log.hpp"
#include "run/node_settings.hpp"
#include "program/program.hpp"
#include "terminal/screen_elements.hpp"
#include "data/database_save.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "data/profile_table.hpp"
#include "editors/edit_menu.hpp"
#include "editors/editor_context.hpp"
#include "editors/field_rows.hpp"
#include "editors/questionnaire_screens.hpp"
#include "join/questionnaire_state.hpp"

namespace tavoril {

namespace {

// Every field of the new profile, asked in turn; none can be skipped.
void askEveryField(EditorContext& ctx) {
    for (const FieldRow& row : FieldRows) {
        if (row.asked != nullptr) runFieldEditor(ctx, row.asked);
    }
}

// Stands on the screen while the file is written, so it already says the
// profile is registered.
void showClosingText(Console& con) {
    showQuestionnaireHeader(con);
    printLines(con, color::Green, {
        "Thanks for your help.  Your profile is now registered with the BBS.",
        "",
        "If you have any questions about this program, please contact the SYSOP",
        "for additional information.",
        "",
        "Thanks again, and enjoy your visit!",
        "",
    });
}

// Never the SYSOP password in the log, even as a caller's alias.
void nameCallerInLog(const std::string& alias, const DoorConfig& config) {
    if (!isSysopPassword(alias, config.sysopPassword)) setLoggedCaller(alias);
}

}  // namespace

void runQuestionnaire(Console& con) {
    QuestionnaireState state;
    state.currentYear = yearOfDate(con.date());
    state.lookupAlias = con.readCommandTail();

    const DoorConfig config = readConfig();
    nameCallerInLog(state.lookupAlias, config);
    const std::string dropFilePath = callersDropFilePath(config.dropFilePath);
    const DropFileInfo dropFile = readDropFile(dropFilePath);
    setLoggedNode(dropFile.nodeNumber);
    if (const std::optional<std::string> line = nodeAliasLine()) {
        const NodeAlias taken = nodeAlias(dropFile, *line, dropFilePath);
        if (!taken.refusal.empty()) refuseStart(con, taken.refusal);
        state.lookupAlias = taken.alias;
        nameCallerInLog(state.lookupAlias, config);
    }
    if (dropFile.encoding) con.useCallerEncoding(*dropFile.encoding);
    if (dropFile.screenRows) con.setCallerRows(*dropFile.screenRows);

    // A known caller has nothing to do here: end before anything is shown.
    ProfileTable table;
    if (loadDatabase(table, state.lookupAlias, AliasMatch::First) != 0) return;
    // A new caller's answers are saved at the end: a folder that cannot be
    // written ends the run now, before the first question. A known caller
    // writes nothing and has already left, silently, as ever.
    checkDataFolder();
    con.nameCaller(reportName(state.lookupAlias, config.sysopPassword));
    if (auto left = callerTimeLeft(dropFile)) con.keepTimeLeft(*left);

    // With 100 profiles stored the new slot is out of the table, which ends
    // the run before any screen.
    state.newIndex = table.appendNewCaller(state.lookupAlias, config);

    EditorContext ctx{
        .con = con,
        .table = table,
        .config = config,
        .dropFile = dropFile,
        .currentYear = state.currentYear,
        .editIndex = state.newIndex,
        .sysopMode = false,
        .form = EditorForm::Questionnaire,
        .visits = &state.visits,
    };
    askEveryField(ctx);
    reviewMenu(ctx);

    // The only write of the run: a caller who hangs up, or whose time or
    // idle limit ends the run, before this point leaves the file as it was
    // and meets the questionnaire at his next logon.
    showClosingText(con);
    con.flush();
    saveDatabase(table);
    waitForEnter(con);
}

}  // namespace tavoril
