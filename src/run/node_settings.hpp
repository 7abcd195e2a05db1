#pragma once
// What tavoril-node hands a program for the node it runs on, in the
// environment (the board's and the SYSOP's, never a caller's): the node's
// own drop file, in place of line 1 of TAVORIL.CFG, and the line of it
// that holds the caller's alias, in place of the arguments. So one
// configuration serves every node, and no text a caller chose is ever on
// a command line a board builds, nor read by the script itself: the
// programs read the drop file once, by their one reader.

#include <optional>
#include <string>

namespace tavoril {

// TAVORIL_DROP_FILE: the path of this node's drop file.
std::optional<std::string> nodeDropFile();

// TAVORIL_ALIAS_LINE: the drop-file line of the caller's alias, as the
// SYSOP wrote it (the drop-file reader judges it).
std::optional<std::string> nodeAliasLine();

}  // namespace tavoril
