#pragma once
// NEWUSER.DAT read as keyword lines: a field keyword takes the line after it
// as its value, "END" closes a profile. Kept apart from the screens so the
// rules can be run on any lines.

#include <functional>
#include <string>
#include <vector>

#include "data/profile_table.hpp"

namespace tavoril {

using ImportEntry = ProfileRecord;

// Room in the line table; the line after the last one read is examined too.
inline constexpr std::size_t MaxImportLines = 5000;
inline constexpr std::size_t MaxImportEntries = 10;

// The closed profiles in file order. `eachLine` runs once per line examined
// (the lines and the empty one after them). Ends with error 9 for an
// eleventh "END", a field keyword after the tenth, or a line number past
// the table.
std::vector<ImportEntry> analyseNewUsers(const std::vector<std::string>& lines,
                                         const std::function<void()>& eachLine = {});

}  // namespace tavoril
