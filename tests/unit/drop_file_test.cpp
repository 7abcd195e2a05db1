#include "data/drop_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/text_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::failureCode;
using test::writeFile;

class DropFileTest : public ::testing::Test {
protected:
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
};

const std::filesystem::path fixtures = TAVORIL_DROPFILES_DIR;

// The drop files three Linux BBS packages write, two of them with LF alone.
TEST_F(DropFileTest, RealPackagesFiles) {
    const struct {
        const char* file;
        const char* fullName;
        const char* level;
        const char* alias;
    } cases[] = {
        {"enigma-user.sys", "John Smith", "30", "ROVER"},
        {"enigma-sysop.sys", "Ellen Ward", "100", "NIGHTOWL"},
        {"synchronet-user.sys", "ROVER", "50", "ROVER"},
        {"synchronet-sysop.sys", "NightOwl", "99", "NightOwl"},
        {"wwiv-user.sys", "John Smith", "10", "ROVER"},
        {"wwiv-sysop.sys", "Ellen Ward", "255", "NIGHTOWL"},
    };
    for (const auto& c : cases) {
        const DropFileInfo info = readDropFile((fixtures / c.file).string());
        EXPECT_EQ(info.callerFullName(), c.fullName) << c.file;
        EXPECT_EQ(info.securityLevel(), c.level) << c.file;
        EXPECT_EQ(info.callerAlias, c.alias) << c.file;
        EXPECT_EQ(info.lines[0].substr(0, 4), "COM1") << c.file;
    }
}

std::string dropFileOf(int lines) {
    std::string out;
    for (int i = 1; i <= lines; ++i) out += "line" + std::to_string(i) + "\r\n";
    return out;
}

TEST_F(DropFileTest, FifteenLinesExactly) {
    writeFile("DOOR.SYS", dropFileOf(15));
    const DropFileInfo info = readDropFile("DOOR.SYS");
    EXPECT_EQ(info.callerFullName(), "line10");
    EXPECT_EQ(info.securityLevel(), "line15");

    writeFile("DOOR.SYS", dropFileOf(14));
    EXPECT_EQ(failureCode([] { readDropFile("DOOR.SYS"); }), ErrInputPastEnd);
}

// Line 36 is read where the file goes that far; a shorter one is as good
// as fifteen lines, with no alias line.
TEST_F(DropFileTest, LineThirtySixWhereThereIsOne) {
    for (const int lines : {15, 16, 35, 36, 52}) {
        writeFile("DOOR.SYS", dropFileOf(lines));
        const DropFileInfo info = readDropFile("DOOR.SYS");
        EXPECT_EQ(info.callerAlias, lines >= 36 ? "line36" : "") << lines;
        EXPECT_EQ(info.securityLevel(), "line15") << lines;
    }
    // The last line of a file without a line end after it counts too.
    writeFile("DOOR.SYS", dropFileOf(35) + "ROVER");
    EXPECT_EQ(readDropFile("DOOR.SYS").callerAlias, "ROVER");
}

TEST_F(DropFileTest, MissingFileOrFolder) {
    EXPECT_EQ(failureCode([] { readDropFile("DOOR.SYS"); }), ErrFileNotFound);
    EXPECT_EQ(failureCode([] { readDropFile("node1/DOOR.SYS"); }), ErrPathNotFound);
    // The exact name is needed; some packages write door.sys.
    writeFile("door.sys", dropFileOf(15));
    EXPECT_EQ(failureCode([] { readDropFile("DOOR.SYS"); }), ErrFileNotFound);
}

}  // namespace
}  // namespace tavoril
