#include "join/questionnaire.hpp"

#include <string>
#include <string_view>

#include "data/database_save.hpp"
#include "editors/edit_menu.hpp"
#include "editors/editor_context.hpp"
#include "editors/field_rows.hpp"
#include "editors/questionnaire_screens.hpp"
#include "join/questionnaire_state.hpp"
#include "program/visit_start.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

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

}  // namespace

void runQuestionnaire(Console& con) {
    QuestionnaireState state;
    state.currentYear = yearOfDate(con.date());
    const DoorConfig config = readConfig();
    ProfileTable table;
    const VisitStart visit = startVisit(con, config, table, con.readCommandTail(), {.match = AliasMatch::First});
    const DropFileInfo& dropFile = visit.dropFile;
    // A known caller has nothing to do here: end before anything is shown.
    if (visit.callerIndex != 0) return;
    // A new caller's answers are saved at the end: a folder that cannot be
    // written ends the run now, before the first question. A known caller
    // writes nothing and has already left, silently, as ever.
    checkDataFolder();
    admitVisitor(con, dropFile, Visitor::Caller);

    // With 100 profiles stored the new slot is out of the table, which ends
    // the run before any screen.
    state.newIndex = table.appendNewCaller(visit.alias, config);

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
