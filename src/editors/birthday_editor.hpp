#pragma once
// The birthday editor. It works on ctx.editIndex and returns when done; the
// change stays in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editBirthday(EditorContext& ctx);

}  // namespace tavoril
