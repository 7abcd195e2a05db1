// DOOR.SYS: any bytes give the first fifteen lines whole (or error 62 when
// there are fewer, 9 for a line past the longest up to line 36); the
// caller's name and security level are lines 10 and 15 as they stand, and
// his alias line 36 where there is one; his time left is line 18 in
// seconds, else line 19 in minutes, where one is digits above 0. The same
// bytes as a DOOR32.SYS give lines 1 and 2 as the comm type and handle
// (or error 62 when there are fewer than 11 lines).

#include "data/drop_file.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

// 366 days: what a drop file says beyond it counts as that.
constexpr long LongestCall = 366L * 24 * 60 * 60;

// Digits with blanks around them, read as a number above 0.
std::optional<long> wholeAbove0(std::string line) {
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    line.erase(0, line.find_first_not_of('0'));
    if (line.empty()) return std::nullopt;
    return line.size() > 9 ? LongestCall : std::min(std::stol(line), LongestCall);
}

std::optional<std::chrono::seconds> timeLeft(const std::vector<std::string>& lines) {
    if (auto s = wholeAbove0(lines.size() >= 18 ? lines[17] : "")) return std::chrono::seconds(*s);
    if (auto m = wholeAbove0(lines.size() >= 19 ? lines[18] : ""))
        return std::chrono::seconds(std::min(*m * 60, LongestCall));
    return std::nullopt;
}

void readAsDoor32(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = referenceLines(writeInput("DOOR32.SYS", data, size));
    try {
        const DropFileInfo info = readDropFile("DOOR32.SYS");
        require(!anyTooLong(lines, 0, 11), "a line past the longest was read");
        require(lines.size() >= 11, "a short DOOR32.SYS was read");
        require(info.commType == lines[0] && info.commHandle == lines[1], "the comm lines are not lines 1 and 2");
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        const bool tooLong = anyTooLong(lines, 0, 11);
        require(failure.code() == (tooLong ? ErrSubscriptOutOfRange : ErrInputPastEnd), "the wrong error");
        require(tooLong || lines.size() < 11, "a DOOR32.SYS of eleven lines failed to read");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAsDoor32(data, size);
    const std::string bytes = writeInput("DOOR.SYS", data, size);
    const std::vector<std::string> lines = referenceLines(bytes);
    try {
        const DropFileInfo info = readDropFile("DOOR.SYS");
        require(!anyTooLong(lines, 0, 36), "a line past the longest was read");
        require(lines.size() >= info.lines.size(), "a short drop file was read whole");
        for (std::size_t i = 0; i < info.lines.size(); ++i)
            if (info.lines[i] != lines[i]) fault("line " + std::to_string(i + 1) + " is not the file's");
        require(info.callerFullName() == lines[9] && info.securityLevel() == lines[14],
                "the caller's name or level is not lines 10 and 15");
        require(info.callerAlias == (lines.size() >= 36 ? lines[35] : std::string()),
                "the caller's alias is not line 36");
        require(callerTimeLeft(info) == timeLeft(lines), "the time left is not line 18, else line 19");
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        const bool tooLong = anyTooLong(lines, 0, 36);
        require(failure.code() == (tooLong ? ErrSubscriptOutOfRange : ErrInputPastEnd), "the wrong error");
        require(tooLong || lines.size() < 15, "a drop file of fifteen lines failed to read");
    }
    return 0;
}
