// A caller who hangs up in the middle of a visit, either way a host tells
// the door: the door ends by itself with status 0, and after a SIGHUP hands
// the line back cooked (a closed pty has no modes left to give back). Keys
// typed meanwhile are never echoed by the line itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

// The demo folder, its drop-file path pointed into the test's folder.
void copyDemoFiles(const std::filesystem::path& folder) {
    const std::filesystem::path demo = std::filesystem::path(TAVORIL_SOURCE_DIR) / "scripts" / "demo-files";
    for (const char* name : {"DOOR.SYS", "TAVUSERS.DAT"})
        std::filesystem::copy_file(demo / name, folder / name);
    const std::string config = readFile(demo / "TAVORIL.CFG");
    writeFile(folder / "TAVORIL.CFG", (folder / "DOOR.SYS").string() + config.substr(config.find("\r\n")));
}

enum class Ending { HangUp, DropLine };

class DoorHangUp : public testing::TestWithParam<Ending> {};

TEST_P(DoorHangUp, EndsTheDoorQuietlyAndLeavesTheLineCooked) {
    TempDir folder;
    copyDemoFiles(folder.path());
    PtySession door("tavoril", {"ROVER"}, folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("\x1b[Z");
    if (GetParam() == Ending::HangUp)
        door.hangUp();
    else
        door.dropLine();
    const std::optional<int> status = door.waitExit();
    ASSERT_TRUE(status.has_value()) << "the door went on after the hang-up";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(door.output().find("[Z"), std::string::npos) << "the line echoed a key";
    if (GetParam() == Ending::DropLine) return;
    const termios modes = door.modes();
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), unsigned(ICANON | ECHO | ISIG));
    EXPECT_EQ(modes.c_oflag & OPOST, unsigned(OPOST));
}

INSTANTIATE_TEST_SUITE_P(Hosts, DoorHangUp, testing::Values(Ending::HangUp, Ending::DropLine),
                         [](const testing::TestParamInfo<Ending>& param) {
                             return param.param == Ending::HangUp ? "Sighup" : "MasterClosed";
                         });

}  // namespace
}  // namespace tavoril::test
