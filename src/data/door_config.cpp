#include "data/door_config.hpp"

#include <algorithm>
#include <array>

#include "files/text_file.hpp"
#include "run/event_log.hpp"
#include "run/failure.hpp"
#include "text/code_page.hpp"

namespace tavoril {

namespace {

constexpr int ConfigLines = 9;
constexpr int LinesWithProgressMark = 7;
constexpr int ConfigFileNumber = 1;

// A const config yields pointers to const strings, for writing; a mutable one lets the reader fill
// the fields. The order here is the file's line order, and the pointers are valid only while the
// config lives.
template <class Config>
auto linesOf(Config& config) {
    return std::array{&config.dropFilePath,     &config.defaultBirthday,   &config.defaultGender,
                      &config.defaultEducation, &config.defaultOccupation, &config.sysopRealName,
                      &config.sysopPassword,    &config.usersAllowedToDelete, &config.versionLine};
}

}  // namespace

DoorConfig readConfigLines(int lines) {
    const FailureSite site("readConfig");
    TextFile::openInput(ConfigFileNumber, ConfigFileName);
    DoorConfig config;
    const auto values = linesOf(config);
    for (int i = 0; i < std::clamp(lines, 0, ConfigLines); ++i) {
        *values[static_cast<size_t>(i)] = TextFile::readLine(ConfigFileNumber);
    }
    TextFile::close(ConfigFileNumber);
    // From here nothing the programs log can hold the password.
    keepOutOfLog(config.sysopPassword);
    return config;
}

DoorConfig readConfig() { return readConfigLines(ConfigLines); }

void writeConfig(const DoorConfig& config, const std::function<void()>& lineWritten) {
    const FailureSite site("writeConfig");
    keepOutOfLog(config.sysopPassword);
    TextFile::openOutput(ConfigFileNumber, ConfigFileName, FileAccess::OwnerOnly);
    int line = 0;
    for (const std::string* value : linesOf(config)) {
        TextFile::writeText(ConfigFileNumber, *value);
        TextFile::endLine(ConfigFileNumber);
        if (++line <= LinesWithProgressMark && lineWritten) lineWritten();
    }
    TextFile::close(ConfigFileNumber);
}

// Designated initialisers must follow the declaration order in DoorConfig.
DoorConfig installerDefaults() {
    return DoorConfig{
        .dropFilePath = "C:\\BBS\\TAVORIL\\DOOR.SYS",
        .defaultBirthday = "< UNDISCLOSED >",
        .defaultGender = "< UNDISCLOSED >",
        .defaultEducation = "High School Graduate",
        .defaultOccupation = " ",
        .sysopRealName = "SYSOP",
        .sysopPassword = TAVORIL_DEFAULT_PASSWORD,
        .usersAllowedToDelete = "NO",
        .versionLine = "",
    };
}

bool isSysopPassword(std::string_view given, std::string_view password) {
    return !password.empty() && codePageText(given) == codePageText(password);
}

}  // namespace tavoril
