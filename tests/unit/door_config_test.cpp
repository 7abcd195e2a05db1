#include "data/door_config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/text_file.hpp"
#include "editors/save_marks.hpp"
#include "failure_code.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::crlfLines;
using test::failureCode;
using test::readFile;
using test::writeFile;

class DoorConfigTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so files are abandoned while dir still exists.
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
    test::ScreenRun screen;
};

TEST_F(DoorConfigTest, InstallerValuesWrittenAndReadBack) {
    writeConfig(installerDefaults(), lineMarksOn(screen.con));
    EXPECT_EQ(readFile(ConfigFileName),
              crlfLines({"C:\\BBS\\TAVORIL\\DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                         "High School Graduate", " ", "SYSOP", TAVORIL_DEFAULT_PASSWORD, "NO", ""}));
    const DoorConfig config = readConfig();
    EXPECT_EQ(config.dropFilePath, "C:\\BBS\\TAVORIL\\DOOR.SYS");
    EXPECT_EQ(config.defaultOccupation, " ");
    EXPECT_EQ(config.sysopPassword, TAVORIL_DEFAULT_PASSWORD);
    EXPECT_EQ(config.usersAllowedToDelete, "NO");
    EXPECT_EQ(config.versionLine, "");
}

TEST_F(DoorConfigTest, ProgressMarksAfterTheFirstSevenLinesOnly) {
    screen.con.print("Saving");
    writeConfig(installerDefaults(), lineMarksOn(screen.con));
    EXPECT_EQ(screen.row(0), "Saving. . . . . . .");
}

TEST_F(DoorConfigTest, LinesAreTakenWhole) {
    writeFile(ConfigFileName, crlfLines({"/bbs/node1/DOOR.SYS", "", "  X  ", "d", "e", "Ellen Ward",
                                         "QZMB ", "yes", "1.0", "tenth line ignored"}));
    const DoorConfig config = readConfig();
    EXPECT_EQ(config.dropFilePath, "/bbs/node1/DOOR.SYS");
    EXPECT_EQ(config.defaultBirthday, "");
    EXPECT_EQ(config.defaultGender, "  X  ");
    EXPECT_EQ(config.sysopRealName, "Ellen Ward");
    EXPECT_EQ(config.sysopPassword, "QZMB ");
    EXPECT_EQ(config.usersAllowedToDelete, "yes");
    EXPECT_EQ(config.versionLine, "1.0");

    writeConfig(config, lineMarksOn(screen.con));
    EXPECT_EQ(readFile(ConfigFileName), crlfLines({"/bbs/node1/DOOR.SYS", "", "  X  ", "d", "e",
                                                   "Ellen Ward", "QZMB ", "yes", "1.0"}));
}

TEST_F(DoorConfigTest, ALinuxEditedFileReads) {
    // A line feed without a carriage return ends a line too.
    writeFile(ConfigFileName, "a\nb\nc\nd\ne\nf\ng\nh\ni\n");
    EXPECT_EQ(readConfig().versionLine, "i");
}

TEST_F(DoorConfigTest, ShortOrMissingFiles) {
    EXPECT_EQ(failureCode([] { readConfig(); }), ErrFileNotFound);
    writeFile(ConfigFileName, crlfLines({"1", "2", "3", "4", "5", "6", "7", "YES"}));
    EXPECT_EQ(failureCode([] { readConfig(); }), ErrInputPastEnd);
    DoorConfig eight;
    // Asking for eight lines succeeds on the same file, and the ninth field stays empty.
    EXPECT_EQ(failureCode([&] { eight = readConfigLines(8); }), 0);
    EXPECT_EQ(eight.usersAllowedToDelete, "YES");
    EXPECT_EQ(eight.versionLine, "");
    EXPECT_EQ(readConfigLines(7).usersAllowedToDelete, "");
}

TEST_F(DoorConfigTest, WrittenReadableByItsOwnerOnly) {
    writeFile(ConfigFileName, "old\r\n");
    ::chmod(ConfigFileName, 0644);
    writeConfig(installerDefaults(), lineMarksOn(screen.con));
    struct stat info {};
    ASSERT_EQ(::stat(ConfigFileName, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace tavoril
