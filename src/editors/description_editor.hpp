#pragma once
// The description editor. It works on ctx.editIndex and returns when done;
// changes stay in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editDescription(EditorContext& ctx);

// The questionnaire's description step: the description editor entered at
// its all-lines flow, straight below what is on the screen.
void askDescription(EditorContext& ctx);

}  // namespace tavoril
