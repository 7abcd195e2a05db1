#pragma once
// The bytes no line of a data file can hold: CR and LF end a line, Ctrl-Z
// ends the data, and NUL ends the text of many a program that reads our
// files. A value holding one would read back as other lines, or not at
// all, so each one is kept as a blank wherever a value comes in (the
// command tail, a line read from a file) and once more where it is written.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavoril {

// The longest alias a run takes (its command tail, or the one a node
// takes from the drop file), in bytes. It becomes a new caller's first
// line in the database, which every later run must read back and every
// screen must show: as long as the alias editor allows (40), which BBS
// aliases (25 or 30 at most on the boards) never reach, and far below the
// longest line a file may hold.
inline constexpr std::size_t LongestAlias = 40;

inline bool unstorable(char ch) { return ch == '\r' || ch == '\n' || ch == '\x1a' || ch == '\0'; }

inline std::string storableText(std::string_view text) {
    std::string kept(text);
    std::replace_if(kept.begin(), kept.end(), unstorable, ' ');
    return kept;
}

}  // namespace tavoril
