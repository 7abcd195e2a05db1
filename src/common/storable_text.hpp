#pragma once
// The bytes no line of a data file can hold: CR and LF end a line, Ctrl-Z
// ends the data, and NUL ends the text of many a program that reads our
// files. A value holding one would read back as other lines, or not at
// all, so each one is kept as a blank wherever a value comes in (the
// command tail, a line read from a file) and once more where it is written.

#include <algorithm>
#include <string>
#include <string_view>

namespace tavoril {

inline bool unstorable(char ch) { return ch == '\r' || ch == '\n' || ch == '\x1a' || ch == '\0'; }

inline std::string storableText(std::string_view text) {
    std::string kept(text);
    std::replace_if(kept.begin(), kept.end(), unstorable, ' ');
    return kept;
}

}  // namespace tavoril
