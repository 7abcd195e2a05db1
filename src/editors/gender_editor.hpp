#pragma once
// The gender editor. It works on ctx.editIndex and returns when done; the
// change stays in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editGender(EditorContext& ctx);

}  // namespace tavoril
