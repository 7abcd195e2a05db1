#pragma once
// The "Profile Edit" menu and the create-new-profile flow of the door, and
// the questionnaire's review menu, which is the same menu in its own form.

#include "editors/editor_context.hpp"
#include "editors/field_rows.hpp"

namespace tavoril {

// The door's state that the menu reads and sets.
struct MenuSession {
    int& viewedIndex;
    int currentUserIndex;
    bool& redrawViewer;
};

// Runs on ctx.editIndex until X, x or Escape, or a no to the create flow's
// question.
void editMenu(EditorContext& ctx, MenuSession& session);
// The create-new-profile flow over the caller's own profile.
// Returns false when the caller answered no (the menu then returns).
bool createNewProfile(EditorContext& ctx, MenuSession& session);

// The questionnaire's review of the new profile; returns on X, x or Escape.
void reviewMenu(EditorContext& ctx);

// One field editor on ctx.editIndex. Each field it changes counts as
// confirmed at the moment it returns, right after the caller's yes: what a
// save weighs against another node's change of the same field.
void runFieldEditor(EditorContext& ctx, FieldEditor editor);

}  // namespace tavoril
