#pragma once
// Where the caller is, as the files tell it before anything is shown.

#include <optional>

namespace tavoril {

// The descriptor of the caller's own socket, where the drop file that
// TAVORIL.CFG names hands one over (callersSocket in common/caller_socket).
// Nothing when it does not, or when either file cannot be read: the run
// then meets that, and reports it, on standard input and output as ever.
std::optional<int> socketFromDropFile();

}  // namespace tavoril
