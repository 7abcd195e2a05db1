// The built door and tavjoin on DOOR.SYS files as three real hosts write
// them on Linux (CR LF or LF alone, the real name or the alias in line 10,
// SYSOP levels of 100, 99 and 255): line 10 is the name the real-name
// editor stores, only 254 or 255 in line 15 gives SYSOP rights, and a drop
// file the programs cannot use ends them with its report, touching nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

struct HostDropFile {
    const char* file;
    const char* alias;      // what the host passes on the command line
    const char* lineTen;    // the name the host wrote into line 10
    bool sysopLevel;        // line 15 is a SYSOP level for the door
    std::vector<std::string> environment;  // the board's, with its TERM
};

const HostDropFile HostDropFiles[] = {
    {"enigma-user.sys", "ROVER", "John Smith", false, {"TERM=xterm"}},
    {"enigma-sysop.sys", "NIGHTOWL", "Ellen Ward", false, {"TERM=xterm"}},
    {"synchronet-user.sys", "ROVER", "ROVER", false, {}},
    {"synchronet-sysop.sys", "NIGHTOWL", "NightOwl", false, {}},
    {"wwiv-user.sys", "ROVER", "John Smith", false, {"TERM=linux"}},
    {"wwiv-sysop.sys", "NIGHTOWL", "Ellen Ward", true, {"TERM=linux"}},
};

void PrintTo(const HostDropFile& host, std::ostream* out) { *out << host.file; }

std::string caseName(const testing::TestParamInfo<HostDropFile>& info) {
    std::string name;
    for (const char* c = info.param.file; *c != '.'; ++c)
        if (*c != '-') name += *c;
    return name;
}

// The first lines of a host's drop file, as a host that writes fewer would.
std::string firstLinesOf(const std::string& fixture, int lines) {
    const std::string real = readFile(dropFixture(fixture));
    std::size_t end = 0;
    for (int line = 0; line < lines; ++line) end = real.find('\n', end) + 1;
    return real.substr(0, end);
}

const Profile Alpha{.alias = "ALPHA", .realName = "Ann Alpha", .occupation = "Pilot"};

// The host's drop file where the configuration says it is, and a database
// holding ALPHA and, unless told otherwise, the caller's own profile.
struct HostFolder {
    HostFolder(const HostDropFile& host, bool withCaller, const std::string& sysopPassword = "QZMB") {
        std::filesystem::copy_file(dropFixture(host.file), folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG",
                  configFor((folder.path() / "DOOR.SYS").string(), "NO", sysopPassword));
        profiles = {Alpha};
        if (withCaller) profiles.push_back(Profile{.alias = host.alias});
        writeFile(databasePath(), database(profiles));
    }
    std::filesystem::path databasePath() const { return folder.path() / "TAVUSERS.DAT"; }
    std::string storedDatabase() const { return readFile(databasePath()); }

    TempDir folder;
    std::vector<Profile> profiles;
};

const std::vector<Piece> LegendStart = {
    {3, "Scroll: "}, {10, "["}, {3, " & "}, {10, "]"}, {4, " | "}, {3, "List: "}, {10, "L"},
    {4, " | "}, {3, "Exit: "}, {10, "<ESC>"}, {3, " or "}, {10, "X"}};

std::vector<Piece> legendWithEditAndDelete() {
    std::vector<Piece> legend = LegendStart;
    legend.insert(legend.end(), {{4, " | "}, {3, "Edit: "}, {10, "< ENTER >"}, {4, " | "},
                                 {3, "Delete: "}, {10, "D"}});
    return legend;
}

constexpr int LegendRow = 22;

class DropFileLineTen : public testing::TestWithParam<HostDropFile> {};

// A SYSOP by line 15 takes the editor's SYSOP path instead, which types
// names and never offers line 10.
TEST_P(DropFileLineTen, IsTheNameTheDoorsRealNameEditorStores) {
    const HostDropFile& host = GetParam();
    HostFolder data(host, true);
    PtySession door("tavoril", {host.alias}, data.folder.path(), host.environment);
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("\r");
    ASSERT_TRUE(door.waitForText("Which option")) << door.screenText();
    door.send("2");
    ASSERT_TRUE(door.waitForText("(Y/N)?")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{2, std::string(11, ' ') + "EDIT NAME"}}));
    if (host.sysopLevel) {
        EXPECT_TRUE(door.rowShows(6, {{2, "The real name is currently "}, {11, "NOT "}, {2, "displayed."}}));
        EXPECT_TRUE(door.rowShows(8, {{15, "Do you wish for the user's real name to be displayed ("},
                                      {10, "Y"}, {15, "/"}, {10, "N"}, {15, ")?"}}));
        door.send("n\rXX");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(data.storedDatabase(), database(data.profiles));
        return;
    }
    EXPECT_TRUE(door.rowShows(6, {{2, "Your real name is currently "}, {11, "NOT "}, {2, "displayed."}}));
    EXPECT_TRUE(door.rowShows(8, {{15, "Do you wish for your real name to be displayed ("},
                                  {10, "Y"}, {15, "/"}, {10, "N"}, {15, ")?"}}));
    door.send("y\r");
    ASSERT_TRUE(door.waitForText("Which option")) << door.screenText();
    EXPECT_TRUE(door.rowShows(3, {{14, "["}, {10, "2"}, {14, "] "}, {2, "Real Name: "}, {11, host.lineTen}}));
    door.send("XX");
    ASSERT_EQ(door.waitExit(), 0) << door.screenText();

    Profile caller{.alias = host.alias, .realName = host.lineTen};
    EXPECT_EQ(data.storedDatabase(), database({Alpha, caller}));
}

TEST_P(DropFileLineTen, IsTheNameTavjoinStoresForANewCaller) {
    const HostDropFile& host = GetParam();
    HostFolder data(host, false);
    PtySession join("tavjoin", {host.alias}, data.folder.path(), host.environment);
    ASSERT_TRUE(join.waitForText("Do you wish for your real name to be displayed (Y/N)?")) << join.screenText();
    // Every answer typed ahead: yes to the name, no e-mail or web site,
    // May 5, 1971, male, the default education and occupation, ten empty
    // lines, then the review menu left at once.
    join.send("y\r" "n\r" "n\r" "5\r" "5\r" "71\r" "y\r" "m\r" "y\r" "\r" "y\r" "\r" "y\r" +
              std::string(10, '\r') + "y\r" "0\r" "X");
    ASSERT_TRUE(join.waitForText("Press <ENTER> to continue.")) << join.screenText();
    join.send("\r");
    ASSERT_EQ(join.waitExit(), 0) << join.screenText();

    Profile caller{.alias = host.alias, .realName = host.lineTen, .birthday = "May 5, 1971", .gender = "Male",
                   .description = std::vector<std::string>(10, "")};
    EXPECT_EQ(data.storedDatabase(), database({Alpha, caller}));
}

class SysopRights : public testing::TestWithParam<HostDropFile> {};

// On another caller's profile the legend and the Enter key tell the rights.
TEST_P(SysopRights, ComeFromLineFifteenOnlyAt255) {
    const HostDropFile& host = GetParam();
    HostFolder data(host, true);
    PtySession door("tavoril", {host.alias}, data.folder.path(), host.environment);
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("[");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    if (host.sysopLevel) {
        EXPECT_TRUE(door.rowShows(LegendRow, legendWithEditAndDelete()));
        door.send("\r");
        ASSERT_TRUE(door.waitForText("Profile Edit")) << door.screenText();
        EXPECT_TRUE(door.rowShows(2, {{14, "["}, {10, "1"}, {14, "] "}, {2, "User: "}, {11, "ALPHA"}}));
    } else {
        EXPECT_TRUE(door.rowShows(LegendRow, LegendStart));
        // Enter does nothing here, so the L after it opens the list.
        door.send("\rL");
        ASSERT_TRUE(door.waitForText("List Users")) << door.screenText();
    }
}

TEST(SysopRights, ComeFromThePasswordInPlaceOfTheAlias) {
    const HostDropFile& host = HostDropFiles[1];  // ENiGMA's SYSOP, level 100
    HostFolder data(host, true);
    PtySession door("tavoril", {"QZMB"}, data.folder.path(), host.environment);
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    door.send("[");
    ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
    EXPECT_TRUE(door.rowShows(LegendRow, legendWithEditAndDelete()));
    door.send("X");
    ASSERT_EQ(door.waitExit(), 0);
    EXPECT_EQ(data.storedDatabase(), database(data.profiles)) << "the password makes no profile";
}

// A caller may register the password as his alias (line 36) or his name
// (line 10), and the board then passes it as his alias: he is that caller,
// with his own new profile, and no SYSOP. Boards write a name in capitals
// in one line and not in another (NightOwl, NIGHTOWL): any case counts.
TEST_P(SysopRights, NeverComeFromAPasswordThatTheDropFileNamesTheCallerBy) {
    const HostDropFile& host = GetParam();
    for (const std::string& tail : {std::string(host.alias), std::string(host.lineTen)}) {
        SCOPED_TRACE("password and alias \"" + tail + "\"");
        HostFolder data(host, false, tail);
        PtySession door("tavoril", {tail}, data.folder.path(), host.environment);
        ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
        EXPECT_TRUE(door.rowShows(2, {{2, "User: "}, {11, tail}})) << door.screenText();
        door.send("[");
        ASSERT_TRUE(door.waitForText("User: ALPHA")) << door.screenText();
        EXPECT_TRUE(door.rowShows(LegendRow, host.sysopLevel ? legendWithEditAndDelete() : LegendStart))
            << door.screenText();
        door.send("X");
        ASSERT_EQ(door.waitExit(), 0) << door.screenText();
        EXPECT_EQ(data.storedDatabase(), database({Alpha, Profile{.alias = tail}}));
    }
}

// Drop files of fifteen lines have no line 36; the password still works
// there as the SYSOP's own.
TEST(SysopRights, ComeFromThePasswordWithADropFileOfFifteenLines) {
    TempDir folder;
    writeFile(folder.path() / "DOOR.SYS", firstLinesOf("enigma-user.sys", 15));
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string(), "NO", "ROVER"));
    writeFile(folder.path() / "TAVUSERS.DAT", database({Alpha}));
    PtySession door("tavoril", {"ROVER"}, folder.path());
    ASSERT_TRUE(door.waitForText("View Profiles")) << door.screenText();
    EXPECT_TRUE(door.rowShows(2, {{2, "User: "}, {11, "ALPHA"}})) << "the password makes no profile";
    EXPECT_TRUE(door.rowShows(LegendRow, legendWithEditAndDelete())) << door.screenText();
    door.send("X");
    EXPECT_EQ(door.waitExit(), 0) << door.screenText();
}

INSTANTIATE_TEST_SUITE_P(Hosts, DropFileLineTen, testing::ValuesIn(HostDropFiles), caseName);
INSTANTIATE_TEST_SUITE_P(Hosts, SysopRights, testing::ValuesIn(HostDropFiles), caseName);

// A drop file the programs cannot use, for the door and for tavjoin.
struct UnusableDropFile {
    const char* name;
    const char* configuredPath;  // under the data folder
    bool shortFile;              // the first 14 lines of a real one are there
    int error;
};

const UnusableDropFile UnusableDropFiles[] = {
    {"FourteenLines", "DOOR.SYS", true, 62},
    {"Missing", "DOOR.SYS", false, 53},
    {"FolderMissing", "node9/DOOR.SYS", false, 76},
};

void PrintTo(const UnusableDropFile& drop, std::ostream* out) { *out << drop.name; }

class UnusableDropFileReport
    : public testing::TestWithParam<std::tuple<const char*, UnusableDropFile>> {};

TEST_P(UnusableDropFileReport, EndsTheProgramWithItsErrorAndChangesNothing) {
    const auto& [program, drop] = GetParam();
    TempDir folder;
    if (drop.shortFile) {
        writeFile(folder.path() / "DOOR.SYS", firstLinesOf("synchronet-user.sys", 14));
    }
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / drop.configuredPath).string()));
    const std::string stored = database({Alpha});
    writeFile(folder.path() / "TAVUSERS.DAT", stored);
    const std::vector<std::string> before = folderNames(folder.path());

    PtySession session(program, {"ROVER"}, folder.path());
    const std::string report = "Error " + std::to_string(drop.error) + " at pgm-ctr: ";
    ASSERT_TRUE(session.waitForText(report)) << session.screenText();
    EXPECT_EQ(session.waitExit(), drop.error);

    // The door has shown its header and stand-by line; tavjoin nothing.
    const int reportRow = std::string(program) == "tavoril" ? 5 : 0;
    EXPECT_EQ(session.row(reportRow).rfind(report, 0), 0u) << session.screenText();
    if (reportRow == 5) {
        EXPECT_EQ(session.row(4), "Please stand by . . .");
    }
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), stored);
    EXPECT_NE(takeEventLog(folder.path()).find(" caller ROVER: " + report), std::string::npos);
    EXPECT_EQ(folderNames(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnusableDropFileReport,
    testing::Combine(testing::Values("tavoril", "tavjoin"), testing::ValuesIn(UnusableDropFiles)),
    [](const testing::TestParamInfo<UnusableDropFileReport::ParamType>& p) {
        return std::string(std::get<0>(p.param)) + std::get<1>(p.param).name;
    });

}  // namespace
}  // namespace tavoril::test
