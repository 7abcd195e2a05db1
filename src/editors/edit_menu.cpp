// The door's "Profile Edit" menu with its create-new-profile flow, and the
// questionnaire's review menu: one menu, drawn and keyed by its form.

#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "editors/edit_menu.hpp"
#include "editors/editor_elements.hpp"
#include "editors/field_rows.hpp"
#include "editors/profile_card.hpp"
#include "editors/questionnaire_screens.hpp"
#include "run/local_time.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

namespace {

constexpr ColouredText DoorPrompt[] = {
    {color::White, "Which option ("}, {color::LightGreen, "C "},
    {color::White, "to create a new profile, "}, {color::LightGreen, "<ESC>"},
    {color::White, " or "}, {color::LightGreen, "X"},
    {color::White, " to end)? "},
};

constexpr ColouredText ReviewPrompt[] = {
    {color::White, "Which option ("}, {color::LightGreen, "X"},
    {color::White, " or "}, {color::LightGreen, "<ESC>"},
    {color::White, " to end)? "},
};

// The door's menu has its viewer's state and the create flow; the review
// menu has neither.
void drawMenu(EditorContext& ctx, MenuSession* session) {
    Console& con = ctx.con;
    if (session != nullptr) {
        session->redrawViewer = true;
        showTitleBar(con, "Profile Edit");
    } else {
        showQuestionnaireTitleBar(con, "Profile Edit");
    }
    showProfileLines(con, ctx.profile(), FieldKeys::Numbered);
    const std::span<const ColouredText> prompt =
        session != nullptr ? std::span<const ColouredText>(DoorPrompt) : ReviewPrompt;
    printColoured(con, prompt);
}

void runMenu(EditorContext& ctx, MenuSession* session) {
    drawMenu(ctx, session);
    for (;;) {
        const Key key = readMenuKey(ctx.con);
        const std::optional<int> row = key.digit();
        if (row && *row >= 1 && *row <= static_cast<int>(std::size(FieldRows))) {
            runFieldEditor(ctx, FieldRows[*row - 1].editor);
            drawMenu(ctx, session);
        } else if (key.isLetter('C') && session != nullptr && session->currentUserIndex != 0) {
            // Without a profile of his own there is nothing to create over.
            if (!createNewProfile(ctx, *session)) return;
            drawMenu(ctx, session);
        } else if (key.endsMenu()) {
            return;
        }
    }
}

}  // namespace

void editMenu(EditorContext& ctx, MenuSession& session) { runMenu(ctx, &session); }

void reviewMenu(EditorContext& ctx) { runMenu(ctx, nullptr); }

bool createNewProfile(EditorContext& ctx, MenuSession& session) {
    Console& con = ctx.con;
    showTitleBar(con, "Create a New Profile");
    session.viewedIndex = session.currentUserIndex;
    showProfileCard(con, ctx.table, session.viewedIndex);
    printColoured(con, {{color::White,
                         "Creating a new profile will completely destroy this one.  Are you SURE"},
                        LineEnd});
    // An unclear answer asks the question again below.
    if (askUntilYesOrNo([&] { return askYesNo(con, "you want to do this ("); }) == Answer::No) {
        return false;
    }

    ctx.editIndex = session.viewedIndex;
    for (const FieldRow& row : FieldRows) runFieldEditor(ctx, row.editor);
    return true;
}

void runFieldEditor(EditorContext& ctx, FieldEditor editor) {
    // Stamped on every way out: a value stored just before the line
    // dropped was confirmed all the same.
    struct Stamp {
        EditorContext& ctx;
        const ProfileRecord before;
        ~Stamp() { ctx.table.confirmChanges(ctx.editIndex, before, microsecondsNow()); }
    } const stamp{ctx, ctx.profile()};
    editor(ctx);
}

}  // namespace tavoril
