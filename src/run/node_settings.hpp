#pragma once
// What the environment (the board's and the SYSOP's, never a caller's)
// says of the node a program runs on. tavoril-node hands it the node's
// own drop file, in place of line 1 of TAVORIL.CFG, and the line of it
// that holds the caller's alias, in place of the arguments. So one
// configuration serves every node, and no text a caller chose is ever on
// a command line a board builds, nor read by the script itself: the
// programs read the drop file once, by their one reader. The SYSOP sets
// the node's idle limit and says whether its callers' terminals show
// UTF-8; the arguments are the caller's alias, so the environment is the
// one place for either.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavoril {

// TAVORIL_DROP_FILE: the path of this node's drop file.
std::optional<std::string> nodeDropFile();

// TAVORIL_ALIAS_LINE: the drop-file line of the caller's alias, as the
// SYSOP wrote it (the drop-file reader judges it).
std::optional<std::string> nodeAliasLine();

inline constexpr std::chrono::minutes DefaultIdleLimit{10};

// TAVORIL_IDLE_MINUTES: how long the caller's line may bring no key on
// this node; the default when it is not set, nothing when it is not a
// whole number of minutes from 1 to 60.
std::optional<std::chrono::minutes> nodeIdleLimit();

// The idle limit as a SYSOP writes it: a whole number of minutes from 1
// to 60, blanks around it allowed; nothing for anything else.
std::optional<std::chrono::minutes> parseIdleMinutes(std::string_view text);

// TAVORIL_UTF8=1: the caller's terminal shows UTF-8.
bool nodeUtf8Screens();

}  // namespace tavoril
