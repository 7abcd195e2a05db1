#pragma once
// The system's clock, the one way the programs read it: as local time for
// a person (the date a visit starts on, the time a log line names), and as
// a moment the runs of one machine can put in order.

#include <cstdint>
#include <string>

namespace tavoril {

// Now, in local time, as strftime writes it by `format` (at most 31 bytes).
std::string localTimeText(const char* format);

// Today's local date, "MM-DD-YYYY": the date a visit starts on.
std::string localDate();

// Now, in microseconds since 1970 (UTC): when a change was confirmed. Every
// node of a board runs on the one machine that holds its data folder, so
// the moments of two runs compare.
std::int64_t microsecondsNow();

}  // namespace tavoril
