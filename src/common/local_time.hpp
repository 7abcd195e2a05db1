#pragma once
// The system's local time as text, the one way the programs read the clock
// for a person: the date a visit starts on, the time a log line names.

#include <string>

namespace tavoril {

// Now, in local time, as strftime writes it by `format` (at most 31 bytes).
std::string localTimeText(const char* format);

}  // namespace tavoril
