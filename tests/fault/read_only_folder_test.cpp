// A data folder the programs cannot write: a read-only file system, or a
// folder that belongs to another user. Both programs find it out at start,
// before anything asks the caller or the SYSOP a question, and end with the
// report a save there would give, instead of taking a whole questionnaire
// and losing it at the end. A known caller of tavjoin has nothing to save
// and still leaves without a trace.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "data/database_save.hpp"

namespace tavoril::test {
namespace {

const std::string Report = "Error 75 at pgm-ctr: checkDataFolder";

struct ReadOnlyStart {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    bool setUp;            // the folder holds a board's files; else it is empty
    int reportRow;         // -1: no report, a silent end with status 0
    const char* neverShown;  // the first question the run would have asked
};

const ReadOnlyStart Starts[] = {
    {"NewCallerOfTavjoin", "tavjoin", {"NEWBIE"}, true, 0, "Thanks for calling!"},
    {"KnownCallerOfTavjoin", "tavjoin", {"ALPHA"}, true, -1, "Thanks for calling!"},
    {"VisitOfTheDoor", "tavoril", {"NEWBIE"}, true, 5, "View Profiles"},
    {"SysopVisitOfTheDoor", "tavoril", {"QZMB"}, true, 5, "View Profiles"},
    {"Config", "tavoril", {"/CONFIG"}, true, 5, "Enter the SYSOP password:"},
    {"Import", "tavoril", {"/import"}, true, 5, "Enter the SYSOP password:"},
    {"Upgrade08", "tavoril", {"/0.8 UPGRADE"}, true, 5, "Enter the SYSOP password:"},
    {"InstallInAnEmptyFolder", "tavoril", {"/INSTALL"}, false, 5, "CONFIGURE TAVORIL"},
};

void PrintTo(const ReadOnlyStart& start, std::ostream* out) { *out << start.name; }

class ReadOnlyDataFolder : public testing::TestWithParam<ReadOnlyStart> {};

TEST_P(ReadOnlyDataFolder, EndsTheProgramBeforeItAsksAnything) {
    const ReadOnlyStart& start = GetParam();
    ReadOnlyFolder data;
    if (start.setUp) {
        std::filesystem::copy_file(dropFixture("enigma-user.sys"), data.path() / "DOOR.SYS");
        writeFile(data.path() / "TAVORIL.CFG", configFor((data.path() / "DOOR.SYS").string()));
        writeFile(data.path() / "TAVUSERS.DAT", database({Profile{.alias = "ALPHA"}}));
        writeFile(data.path() / "NEWUSER.DAT", crlfLines({"ALIAS", "IMPORTED", "END"}));
    }
    if (!data.seal()) GTEST_SKIP() << "no folder to make read-only: " << data.whyNot();
    const auto before = folderContents(data.path());

    PtySession session(start.program, start.arguments, data.path());
    const std::optional<int> status = session.waitExit();
    if (start.reportRow < 0) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(session.output(), "") << "a known caller sees nothing";
    } else {
        EXPECT_EQ(status, 75) << session.screenText();
        EXPECT_EQ(session.row(start.reportRow), Report) << session.screenText();
        EXPECT_EQ(session.rowWith(start.neverShown), -1) << session.screenText();
    }
    // Nor is a TAVORIL.LOG made: its line is lost alone.
    EXPECT_EQ(folderContents(data.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Programs, ReadOnlyDataFolder, testing::ValuesIn(Starts),
                         [](const testing::TestParamInfo<ReadOnlyStart>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavoril::test
