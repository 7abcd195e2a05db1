// The built door as a hostile caller drives it: a BBS passes his alias as
// the arguments, and an alias can spell a maintenance switch or be read by
// any local user in the process list. On a folder that is set up, every
// switch asks for the SYSOP password first and a wrong, empty or
// unusable one ends the door with status 77 and every file as it was; the
// arguments are gone from the process list while the programs wait.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

constexpr int Refused = 77;

const Profile Alpha{.alias = "ALPHA", .realName = "Ann Alpha", .occupation = "Pilot"};

// A board's data folder with something for every mode to change: old
// files to upgrade from and prepared profiles to import.
struct SetUpFolder {
    explicit SetUpFolder(const std::string& sysopPassword) {
        std::filesystem::copy_file(dropFixture("enigma-user.sys"), folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG",
                  configFor((folder.path() / "DOOR.SYS").string(), "NO", sysopPassword));
        writeFile(folder.path() / "TAVUSERS.DAT", database({Alpha}));
        writeFile(folder.path() / "USERS.DAT", Profile{.alias = "OLDTIMER"}.lines());
        writeFile(folder.path() / "NEWUSER.DAT", crlfLines({"ALIAS", "IMPORTED", "END"}));
    }
    std::map<std::string, std::string> contents() const { return folderContents(folder.path()); }
    TempDir folder;
};

struct Switch {
    const char* name;
    std::vector<std::string> arguments;
};

const Switch Switches[] = {
    {"Install", {"/INSTALL"}},          {"Config", {"/CONFIG"}},
    {"Upgrade01", {"/0.1", "UPGRADE"}}, {"Upgrade04", {"/0.4 UPGRADE"}},
    {"Upgrade08", {"/0.8", "UPGRADE"}}, {"ImportMixedCase", {"/iMPort"}},
};

void PrintTo(const Switch& s, std::ostream* out) { *out << s.name; }

const std::vector<Piece> HeaderProduct = {{14, "Tavoril 1.0a"}};
const std::vector<Piece> Rule34 = {{4, std::string(34, '-')}};

class MaintenanceSwitch : public testing::TestWithParam<Switch> {};

TEST_P(MaintenanceSwitch, OnASetUpFolderRunsOnlyForTheSysopPassword) {
    const Switch& mode = GetParam();
    struct Answer {
        const char* typed;
        const char* stars;
    };
    for (const Answer answer : {Answer{"ROVER", "*****"}, Answer{"", ""}, Answer{"qzmb", "****"}}) {
        SCOPED_TRACE(std::string("answer \"") + answer.typed + "\"");
        const SetUpFolder data("QZMB");
        const auto before = data.contents();
        PtySession door("tavoril", mode.arguments, data.folder.path());
        ASSERT_TRUE(door.waitForText("Enter the SYSOP password:")) << door.screenText();
        EXPECT_TRUE(door.rowShows(0, HeaderProduct));
        EXPECT_TRUE(door.rowShows(2, Rule34));
        EXPECT_EQ(door.row(3), "");
        EXPECT_TRUE(door.rowShows(4, {{15, "Enter the SYSOP password:"}}));
        door.send(std::string(answer.typed) + "\r");
        EXPECT_EQ(door.waitExit(), Refused) << door.screenText();
        EXPECT_TRUE(door.rowShows(4, {{15, "Enter the SYSOP password:"}, {14, std::string(" ") + answer.stars}}));
        EXPECT_EQ(door.row(5), "");
        EXPECT_TRUE(door.rowShows(6, {{2, "That is not the SYSOP password.  Nothing has been changed."}}))
            << door.screenText();
        const std::string logged = takeEventLog(data.folder.path());
        EXPECT_TRUE(logged.ends_with("caller -: A maintenance switch was refused: not the SYSOP password\n"))
            << logged;
        if (*answer.typed != '\0') {
            EXPECT_EQ(door.output().find(answer.typed), std::string::npos) << "the answer is never shown";
            EXPECT_EQ(logged.find(answer.typed), std::string::npos) << "nor logged";
        }
        EXPECT_EQ(data.contents(), before);
    }
}

// An empty password is no password: nothing is asked, and the screen says
// how the SYSOP sets one.
TEST_P(MaintenanceSwitch, OnASetUpFolderWithAnEmptyPasswordNeverRuns) {
    const SetUpFolder data("");
    const auto before = data.contents();
    PtySession door("tavoril", GetParam().arguments, data.folder.path());
    EXPECT_EQ(door.waitExit(), Refused) << door.screenText();
    EXPECT_TRUE(door.rowShows(0, HeaderProduct));
    EXPECT_EQ(door.row(3), "");
    EXPECT_TRUE(door.rowShows(4, {{2, "The SYSOP password in TAVORIL.CFG is empty, so it cannot be given."}}))
        << door.screenText();
    EXPECT_TRUE(door.rowShows(5, {{2, "Set one in line 7 of TAVORIL.CFG with a text editor, as the file's owner."}}));
    EXPECT_EQ(door.rowWith("Enter the SYSOP password:"), -1);
    EXPECT_TRUE(takeEventLog(data.folder.path())
                    .ends_with(": A maintenance switch was refused: the SYSOP password in TAVORIL.CFG is empty\n"));
    EXPECT_EQ(data.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Door, MaintenanceSwitch, testing::ValuesIn(Switches),
                         [](const testing::TestParamInfo<Switch>& p) { return std::string(p.param.name); });

// What any local user reads of a running program: /proc/<pid>/cmdline.
std::string processArguments(const PtySession& session) {
    return readFile("/proc/" + std::to_string(session.pid()) + "/cmdline");
}

TEST(ProcessList, ShowsNeitherThePasswordNorTheAliasWhileTheProgramsWait) {
    const SetUpFolder data("N1GHT P4SS");
    {
        PtySession door("tavoril", {"N1GHT", "P4SS"}, data.folder.path());
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        const std::string listed = processArguments(door);
        EXPECT_NE(listed.find("tavoril"), std::string::npos) << "the program's own name stays";
        EXPECT_EQ(listed.find("N1GHT"), std::string::npos);
        EXPECT_EQ(listed.find("P4SS"), std::string::npos);
        door.send("X");
        EXPECT_EQ(door.waitExit(), 0) << door.screenText();
    }
    PtySession join("tavjoin", {"NEWBIE"}, data.folder.path());
    ASSERT_TRUE(join.waitForText("Thanks for calling!")) << join.screenText();
    const std::string listed = processArguments(join);
    EXPECT_NE(listed.find("tavjoin"), std::string::npos);
    EXPECT_EQ(listed.find("NEWBIE"), std::string::npos);
}

}  // namespace
}  // namespace tavoril::test
