#pragma once
// A caller's text in a report: every control byte (below 32, and 127) as
// "?", so that a name a caller chose can never drive the terminal of
// whoever reads the report, on the caller's screen or in a log.

#include <string>
#include <string_view>

namespace tavoril {

std::string printableText(std::string_view text);

// An alias, or the name of a file, as a report shows it: printable, in
// quotes.
std::string quotedAlias(std::string_view alias);

}  // namespace tavoril
