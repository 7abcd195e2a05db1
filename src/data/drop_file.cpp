#include "data/drop_file.hpp"

#include <algorithm>
#include <utility>

#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "data/door32_comm.hpp"

namespace tavoril {

namespace {

constexpr int DropFileNumber = 1;
constexpr int SecondsLineNumber = 18;
constexpr int MinutesLineNumber = 19;
constexpr int AliasLineNumber = 36;

// Beyond any call a board allows: what is more is as good as this, and the
// clock's sums stay far from their ends.
constexpr long LongestCall = 366L * 24 * 60 * 60;

// Digits alone, blanks around them allowed; nothing for anything else
// (a sign, a word, an empty line) or for 0.
std::optional<long> wholeAbove0(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const auto last = line.find_last_not_of(' ');
    long n = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const char ch = line[i];
        if (ch < '0' || ch > '9') return std::nullopt;
        n = std::min(n * 10 + (ch - '0'), LongestCall);
    }
    return n > 0 ? std::optional<long>(n) : std::nullopt;
}

// Where a line after the fifteenth is kept, if it means something here.
std::string* keptLine(DropFileInfo& info, int number) {
    switch (number) {
    case SecondsLineNumber: return &info.secondsLeft;
    case MinutesLineNumber: return &info.minutesLeft;
    case AliasLineNumber: return &info.callerAlias;
    default: return nullptr;
    }
}

}  // namespace

std::optional<std::chrono::seconds> callerTimeLeft(const DropFileInfo& info) {
    if (auto seconds = wholeAbove0(info.secondsLeft)) return std::chrono::seconds(*seconds);
    if (auto minutes = wholeAbove0(info.minutesLeft))
        return std::chrono::seconds(std::min(*minutes * 60, LongestCall));
    return std::nullopt;
}

// The lines are kept as they are and never shown or logged: line 14 may
// hold the caller's own password. The file is the host's, so a link to it
// (or /dev/fd/3) is followed.
DropFileInfo readDropFile(const std::string& path) {
    const FailureSite site("readDropFile");
    if (namesDoor32(path)) return readDoor32Comm(path);
    TextFile::openInput(DropFileNumber, path, Links::Followed);
    DropFileInfo info;
    for (std::string& line : info.lines) line = TextFile::readLine(DropFileNumber);
    // Of lines 16 to 35 only the time left means something here; a file that ends before line 36
    // is as good as one of fifteen lines.
    for (int number = static_cast<int>(info.lines.size()) + 1;
         number <= AliasLineNumber && !TextFile::atEnd(DropFileNumber); ++number) {
        std::string line = TextFile::readLine(DropFileNumber);
        if (std::string* kept = keptLine(info, number)) *kept = std::move(line);
    }
    TextFile::close(DropFileNumber);
    return info;
}

}  // namespace tavoril
