#pragma once
// The nine field editors. Each works on ctx.editIndex and returns when done;
// changes stay in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editAlias(EditorContext& ctx);
void editRealName(EditorContext& ctx);
void editEmail(EditorContext& ctx);
void editWebAddress(EditorContext& ctx);
void editBirthday(EditorContext& ctx);
void editGender(EditorContext& ctx);
void editEducation(EditorContext& ctx);
void editOccupation(EditorContext& ctx);
void editDescription(EditorContext& ctx);

// The questionnaire's description step: the description editor entered at
// its all-lines flow, straight below what is on the screen.
void askDescription(EditorContext& ctx);

}  // namespace tavoril
