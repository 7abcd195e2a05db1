// DOOR.SYS: any bytes give the first fifteen lines whole (or error 62 when
// there are fewer, 9 for a line past the longest up to line 36); the
// caller's name and security level are lines 10 and 15 as they stand, and
// his alias line 36 where there is one.

#include "data/drop_file.hpp"
#include "fuzz_support.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        const bool tooLong = anyTooLong(lines, 0, 36);
        require(failure.code() == (tooLong ? ErrSubscriptOutOfRange : ErrInputPastEnd), "the wrong error");
        require(tooLong || lines.size() < 15, "a drop file of fifteen lines failed to read");
    }
    return 0;
}
