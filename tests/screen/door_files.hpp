#pragma once
// A data folder as a BBS and its SYSOP leave it for a visit: TAVORIL.CFG,
// DOOR.SYS and TAVUSERS.DAT, and the door started in it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "door/door.hpp"
#include "door/door_switches.hpp"
#include "door/startup.hpp"
#include "door_run.hpp"

namespace tavoril::test {

struct DoorFiles {
    explicit DoorFiles(const std::vector<ProfileRecord>& profiles, const ConfigValues& config = {},
                       const std::string& securityLevel = "30") {
        writeFile("TAVORIL.CFG", configBytes(config));
        writeFile("DOOR.SYS", dropFileBytes(securityLevel));
        writeFile("TAVUSERS.DAT", databaseBytes(profiles));
    }
    TempDir dir;
};

// Every file in the folder with its bytes.
inline std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// A door started with these arguments, stopped after start-up has read the
// files and decided whose visit it is.
struct PreparedVisit {
    explicit PreparedVisit(std::vector<std::string> arguments) : screen(std::move(arguments)) {}
    ScreenRun screen;
    DoorRun run{screen.con, initialSessionState(screen.con)};
};

// The error number the door ended with, 0 when it did not fail.
inline int doorFailure(ScreenRun& screen) {
    try {
        screen.run([&] { runDoor(screen.con); });
    } catch (const ProgramFailure& failure) {
        TextFile::abandonAll();
        return failure.code();
    }
    return 0;
}

}  // namespace tavoril::test
