#pragma once
// The real name editor. It works on ctx.editIndex and returns when done; the
// change stays in the in-memory table.

#include "editors/editor_context.hpp"

namespace tavoril {

void editRealName(EditorContext& ctx);

}  // namespace tavoril
