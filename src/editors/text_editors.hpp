#pragma once
// The five one-line text editors. Each works on ctx.editIndex and returns
// when done; changes stay in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editAlias(EditorContext& ctx);
void editEmail(EditorContext& ctx);
void editWebAddress(EditorContext& ctx);
void editEducation(EditorContext& ctx);
void editOccupation(EditorContext& ctx);

}  // namespace tavoril
