// TAVORIL.CFG: any bytes read as the nine settings (or error 62 when the
// file holds fewer lines, 9 for a line past the longest), then written
// back and read again unchanged.

#include <sys/stat.h>

#include <array>

#include "data/door_config.hpp"
#include "editors/save_marks.hpp"
#include "fuzz_support.hpp"
#include "memory_terminal.hpp"
#include "model_rows.hpp"
#include "terminal/console.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

std::vector<std::string> valuesOf(const DoorConfig& c) {
    return {c.dropFilePath,  c.defaultBirthday, c.defaultGender,        c.defaultEducation, c.defaultOccupation,
            c.sysopRealName, c.sysopPassword,   c.usersAllowedToDelete, c.versionLine};
}

// Reads the first `lines` settings; true when the reader managed.
bool readAgainst(const std::vector<std::string>& expected, int lines) {
    try {
        const DoorConfig config = readConfigLines(lines);
        require(!anyTooLong(expected, 0, static_cast<std::size_t>(lines)), "a line past the longest was read");
        require(expected.size() >= static_cast<std::size_t>(lines), "a short file was read whole");
        std::vector<std::string> want(expected.begin(), expected.begin() + lines);
        want.resize(9);
        require(valuesOf(config) == want, "the settings are not the file's lines");
        return true;
    } catch (const ProgramFailure& failure) {
        requireCode(failure, {ErrInputPastEnd, ErrSubscriptOutOfRange});
        const bool tooLong = anyTooLong(expected, 0, static_cast<std::size_t>(lines));
        require(failure.code() == (tooLong ? ErrSubscriptOutOfRange : ErrInputPastEnd), "the wrong error");
        require(tooLong || expected.size() < static_cast<std::size_t>(lines), "a whole file failed to read");
        return false;
    }
}

void writeAndReadBack(const DoorConfig& config) {
    test::MemoryTerminal terminal;
    Console con(terminal, "12-22-2026", {});
    writeConfig(config, lineMarksOn(con));
    const std::vector<std::string> values = valuesOf(config);
    require(readFile(ConfigFileName) == crlfJoined(values), "the file written is not the nine lines");
    require(rowText(con.screen(), 0) == ". . . . . . .", "not one progress mark per line 1 to 7");
    struct stat info {};
    require(::stat(ConfigFileName, &info) == 0 && (info.st_mode & 0777) == 0600, "the file is not owner-only");
    // As every reader takes a file: a first setting that begins with a
    // byte-order mark (the file began with two) reads back without it.
    require(valuesOf(readConfig()) == referenceLines(readFile(ConfigFileName)), "what was written reads back otherwise");
    require(folderEntries() == std::set<std::string>{ConfigFileName}, "a temporary file was left behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = writeInput(ConfigFileName, data, size);
    const std::vector<std::string> lines = referenceLines(bytes);
    // The upgrades read seven lines, the configuration editor eight.
    readAgainst(lines, 7);
    readAgainst(lines, 8);
    if (!readAgainst(lines, 9)) return 0;
    writeAndReadBack(readConfig());
    return 0;
}
