// The SYSOP's modes of the built door at the local console: /INSTALL in an
// empty folder then /CONFIG on what it wrote, an import of NEWUSER.DAT,
// and the upgrade from 0.4 with its restart into the viewer as SYSOP.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.hpp"
#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

// Each Piece is a colour number and the text expected in that colour; a list of them describes one
// screen row from left to right.
const std::vector<Piece> HeaderProduct = {{14, "Tavoril 1.0a"}};
const std::vector<Piece> Rule34 = {{4, std::string(34, '-')}};
const std::vector<Piece> Rule77 = {{4, std::string(77, '-')}};

// Describes a row of the settings menu: digit '1', label "Drop File Path: " and value "X" stand
// for "[1] Drop File Path: X", with the brackets in 14, the digit in 10, the label in 2 and the
// value in 11.
std::vector<Piece> settingRow(char digit, const std::string& label, const std::string& value) {
    return {{14, "["}, {10, std::string(1, digit)}, {14, "] "}, {2, label}, {11, value}};
}

// The text must end in its own opening bracket, since only the closing one is added: "Sure ("
// becomes "Sure (Y/N)?".
std::vector<Piece> yesNo(const std::string& text) {
    return {{15, text}, {10, "Y"}, {15, "/"}, {10, "N"}, {15, ")?"}};
}

// The events of the SYSOP's log, in order, each under the given run.
std::vector<std::string> loggedEvents(const std::filesystem::path& folder, const PtySession& run) {
    std::vector<std::string> events;
    for (const LoggedLine& line : takeLoggedLines(folder)) {
        EXPECT_EQ(line.pid, std::to_string(run.pid())) << line.event;
        EXPECT_EQ(line.caller, "-") << "a switch names nobody";
        events.push_back(line.event);
    }
    return events;
}

// Splits a file at its CR LF pairs. Empty lines are kept, but text behind the last pair is
// dropped, so "a\r\n\r\nb" gives "a" and "".
std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) break;
        out.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A folder that is set up asks for its password before any mode.
void giveSysopPassword(PtySession& admin, const std::string& password) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test then stops at
    // its own next wait.
    ASSERT_TRUE(admin.waitForText("Enter the SYSOP password:")) << admin.screenText();
    admin.send(password + "\r");
}

// Checks the whole settings screen. The caller must first have waited for it to be drawn. Only the
// values that the tests change are parameters; the others are expected as installed. EXPECT is
// used so that one run reports every row that differs.
void expectSummary(const PtySession& admin, const std::string& dropFilePath, const std::string& stars,
                   const std::string& deleting) {
    EXPECT_TRUE(admin.rowShows(0, HeaderProduct));
    EXPECT_TRUE(admin.rowShows(3, {{14, " CONFIGURE TAVORIL "}}));
    EXPECT_TRUE(admin.rowShows(4, Rule77));
    EXPECT_TRUE(admin.rowShows(5, settingRow('1', "Drop File Path: ", dropFilePath)));
    EXPECT_TRUE(admin.rowShows(6, settingRow('2', "Default Birthday: ", "< UNDISCLOSED >")));
    EXPECT_TRUE(admin.rowShows(7, settingRow('3', "Default Gender: ", "< UNDISCLOSED >")));
    EXPECT_TRUE(admin.rowShows(8, settingRow('4', "Default Education: ", "High School Graduate")));
    EXPECT_TRUE(admin.rowShows(9, settingRow('5', "Default Occupation: ", " ")));
    // The default occupation is a single blank, the same one that stands in the fifth line of the
    // configuration file.
    EXPECT_TRUE(admin.rowShows(10, settingRow('6', "SYSOP Real Name: ", "SYSOP")));
    EXPECT_TRUE(admin.rowShows(11, settingRow('7', "SYSOP Password: ", stars)));
    EXPECT_TRUE(admin.rowShows(12, settingRow('8', "Users Allowed to Delete: ", deleting)));
    EXPECT_TRUE(admin.rowShows(13, {{4, std::string(76, '-')}}));
    EXPECT_TRUE(admin.rowShows(14, {{15, "Which option ("}, {10, "X"}, {15, " or "}, {10, "<ESC>"},
                                    {15, " to end)?"}}));
}

// Checks the notice shown when the settings menu is left, which /INSTALL and /CONFIG have in
// common.
void expectConfigurationUpdated(const PtySession& admin) {
    EXPECT_TRUE(admin.rowShows(3, {{14, " CONFIGURE TAVORIL "}}));
    EXPECT_TRUE(admin.rowShows(4, Rule77));
    EXPECT_TRUE(admin.rowShows(6, {{2, "Configuration updated!"}}));
    EXPECT_TRUE(admin.rowShows(8, {{15, "Press "}, {10, "<ENTER>"}, {15, " to continue."}}));
}

// /INSTALL in an empty folder: the configuration editor on the defaults,
// then the question, then the sample profile.
void install(const std::filesystem::path& folder) {
    PtySession admin("tavoril", {"/INSTALL"}, folder);
    ASSERT_TRUE(admin.waitForText("Which option")) << admin.screenText();
    expectSummary(admin, "C:\\BBS\\TAVORIL\\DOOR.SYS", "****", "NO");
    admin.send("x");
    ASSERT_TRUE(admin.waitForText("Configuration updated!")) << admin.screenText();
    expectConfigurationUpdated(admin);
    admin.send("\r");
    ASSERT_TRUE(admin.waitForText("ABSOLUTELY SURE")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(3, {{14, " INSTALL TAVORIL "}}));
    EXPECT_TRUE(admin.rowShows(5, {{15, "New installation will completely erase all existing data files."}}));
    EXPECT_TRUE(admin.rowShows(6, yesNo("Are you ABSOLUTELY SURE you want to do this (")));
    admin.send("y\r");
    ASSERT_EQ(admin.waitExit(), 0) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(0, HeaderProduct));
    EXPECT_TRUE(admin.rowShows(2, Rule34));
    EXPECT_TRUE(admin.rowShows(4, {{2, "Files successfully installed!"}}));
    EXPECT_TRUE(admin.rowShows(6, {{2, "To edit the configuration, type "}, {10, "TAVORIL /CONFIG"}}));
    EXPECT_EQ(loggedEvents(folder, admin),
              (std::vector<std::string>{"Configuration written",
                                        "Installation done: TAVUSERS.DAT holds the sample profile alone"}));
}

// What /INSTALL wrote: the default configuration, for its owner alone, and
// one sample profile: the count, then eighteen values, none empty, its
// real name its alias.
void expectInstalledFiles(const std::filesystem::path& folder) {
    EXPECT_EQ(readFile(folder / "TAVORIL.CFG"), configFor("C:\\BBS\\TAVORIL\\DOOR.SYS"));
    struct stat info {};
    ASSERT_EQ(stat((folder / "TAVORIL.CFG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the SYSOP password is for its owner only";
    const std::vector<std::string> sample = lines(readFile(folder / "TAVUSERS.DAT"));
    ASSERT_EQ(sample.size(), 19u);
    EXPECT_EQ(sample[0], " 1 ");
    EXPECT_EQ(sample[1], sample[2]);
    for (std::size_t i = 1; i < sample.size(); ++i) EXPECT_FALSE(sample[i].empty()) << "line " << i + 1;
}

// Setting 1 on the summary screen, back on the summary with the new path.
void changeDropFilePath(PtySession& admin) {
    admin.send("1");
    ASSERT_TRUE(admin.waitForText("(Y/N)?")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(3, {{2, "       EDIT DROP FILE PATH"}}));
    EXPECT_TRUE(admin.rowShows(4, Rule34));
    EXPECT_TRUE(admin.rowShows(6, {{2, "Your current drop file path is listed as: "}}));
    EXPECT_TRUE(admin.rowShows(7, {{11, "C:\\BBS\\TAVORIL\\DOOR.SYS"}}));
    EXPECT_TRUE(admin.rowShows(9, yesNo("Do you wish to change this information (")));
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("You MUST include")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(11, {{15, "Enter the new drop file path. (Example: "},
                                    {3, "C:\\BBS\\TAVORIL\\DOOR.SYS"}, {15, ")."}}));
    EXPECT_TRUE(admin.rowShows(12, {{15, "You MUST include the file name (always DOOR.SYS):"}}));
    admin.send("/srv/bbs/node1/DOOR.SYS\r");
    ASSERT_TRUE(admin.waitForText("The new drop file path is:")) << admin.screenText();
    const int shown = admin.rowWith("The new drop file path is:") + 1;
    EXPECT_TRUE(admin.rowShows(shown, {{11, "/srv/bbs/node1/DOOR.SYS"}}));
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("Drop File Path: /srv/bbs/node1/DOOR.SYS")) << admin.screenText();
}

// Setting 8, from NO to YES.
void allowDeleting(PtySession& admin) {
    admin.send("8");
    ASSERT_TRUE(admin.waitForText("USER DELETE FUNCTION TOGGLE")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(6, {{2, "Users are currently "}, {15, "NOT "},
                                   {2, "allowed to delete their own profiles."}}));
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("Users Allowed to Delete: YES")) << admin.screenText();
}

// Setting 7: the password never shows, neither as typed nor stored.
void changePassword(PtySession& admin, const std::string& password) {
    admin.send("7");
    ASSERT_TRUE(admin.waitForText("EDIT SYSOP PASSWORD")) << admin.screenText();
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("Enter the SYSOP password:")) << admin.screenText();
    admin.send(password + "\r");
    ASSERT_TRUE(admin.waitForText("The new SYSOP password is:")) << admin.screenText();
    const std::string stars(password.size(), '*');
    EXPECT_TRUE(admin.rowShows(admin.rowWith("The new SYSOP password is:") + 1, {{11, stars}}));
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("SYSOP Password: " + stars)) << admin.screenText();
}

// /CONFIG on what /INSTALL wrote: three settings changed, then written.
void configure(const std::filesystem::path& folder) {
    PtySession admin("tavoril", {"/CONFIG"}, folder);
    ASSERT_NO_FATAL_FAILURE(giveSysopPassword(admin, "QZMB"));
    ASSERT_TRUE(admin.waitForText("Which option")) << admin.screenText();
    expectSummary(admin, "C:\\BBS\\TAVORIL\\DOOR.SYS", "****", "NO");
    ASSERT_NO_FATAL_FAILURE(changeDropFilePath(admin));
    ASSERT_NO_FATAL_FAILURE(allowDeleting(admin));
    ASSERT_NO_FATAL_FAILURE(changePassword(admin, "SECRET"));
    expectSummary(admin, "/srv/bbs/node1/DOOR.SYS", "******", "YES");

    admin.send("x");
    ASSERT_TRUE(admin.waitForText("Configuration updated!")) << admin.screenText();
    expectConfigurationUpdated(admin);
    admin.send("\r");
    ASSERT_EQ(admin.waitExit(), 0) << admin.screenText();
    EXPECT_EQ(admin.output().find("SECRET"), std::string::npos);
    EXPECT_EQ(loggedEvents(folder, admin), std::vector<std::string>{"Configuration written"});
}

TEST(AdminModes, InstallInAnEmptyFolderThenConfigure) {
    TempDir folder;
    ASSERT_NO_FATAL_FAILURE(install(folder.path()));
    ASSERT_NO_FATAL_FAILURE(expectInstalledFiles(folder.path()));
    const std::string installed = readFile(folder.path() / "TAVUSERS.DAT");
    ASSERT_NO_FATAL_FAILURE(configure(folder.path()));
    EXPECT_EQ(readFile(folder.path() / "TAVORIL.CFG"),
              crlfLines({"/srv/bbs/node1/DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >", "High School Graduate",
                         " ", "SYSOP", "SECRET", "YES", ""}));
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), installed);
}

TEST(AdminModes, ImportUpdatesAKnownAliasAndAppendsANewProfile) {
    TempDir folder;
    writeFile(folder.path() / "TAVORIL.CFG", configFor((folder.path() / "DOOR.SYS").string()));
    const Profile alpha{.alias = "ALPHA", .realName = "Ann Alpha", .occupation = "Pilot"};
    const Profile rover{.alias = "ROVER", .occupation = "Truck driver"};
    writeFile(folder.path() / "TAVUSERS.DAT", database({alpha, rover}));
    // Fourteen lines: an update of ROVER, then a new caller in small letters.
    const std::string newUsers = crlfLines({"ALIAS", "rover", "OCCUPATION", "Sailor", "END", "alias", "newbie",
                                            "RealName", "Nina Newbie", "GENDER", "f", "DESC1", "Hello!", "END"});
    writeFile(folder.path() / "NEWUSER.DAT", newUsers);

    PtySession admin("tavoril", {"/Import"}, folder.path());
    giveSysopPassword(admin, "QZMB");
    ASSERT_EQ(admin.waitExit(), 0) << admin.screenText();
    // No drop file is read, and every line is in colour 2 below start-up's.
    auto marks = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += ". ";
        return text;
    };
    EXPECT_TRUE(admin.rowShows(4, {{2, "Please stand by . . ."}}));
    EXPECT_TRUE(admin.rowShows(6, {{2, "Reading new user file . . . " + marks(14)}}));
    EXPECT_TRUE(admin.rowShows(8, {{2, "Analyzing file . . . " + marks(15)}}));
    EXPECT_TRUE(admin.rowShows(9, {{2, "Reading database . . . " + marks(2)}}));
    EXPECT_TRUE(admin.rowShows(11, {{2, "Checking for duplicate users . . . " + marks(1)}}));
    EXPECT_TRUE(admin.rowShows(13, {{2, "Update located . . . updating user profile . . .  . ."}}));
    EXPECT_TRUE(admin.rowShows(15, {{2, "Checking for duplicate users . . . " + marks(3)}}));
    EXPECT_TRUE(admin.rowShows(17, {{2, "Inserting new users into database . . . " + marks(1)}}));
    EXPECT_TRUE(admin.rowShows(18, {{2, "Writing file . . . " + marks(3)}}));
    EXPECT_TRUE(admin.rowShows(21, {{2, "Import complete."}}));

    Profile sailor = rover;
    sailor.occupation = "Sailor";
    Profile newbie{.alias = "NEWBIE", .realName = "NINA NEWBIE", .gender = "Female",
                   .description = {"Hello!", "", "", "", "", "", "", "", "", ""}};
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), database({alpha, sailor, newbie}));
    EXPECT_EQ(readFile(folder.path() / "NEWUSER.DAT"), newUsers) << "the import leaves its file alone";
    EXPECT_EQ(loggedEvents(folder.path(), admin),
              std::vector<std::string>{"Import done: 1 profile updated, 1 added"});
}

TEST(AdminModes, UpgradeFrom04RestartsIntoTheViewerAsSysop) {
    TempDir folder;
    // A plain caller's drop file: the SYSOP rights after the restart are
    // the upgrade's own.
    std::filesystem::copy_file(dropFixture("wwiv-user.sys"), folder.path() / "DOOR.SYS");
    writeFile(folder.path() / "TAVORIL.CFG",
              crlfLines({(folder.path() / "DOOR.SYS").string(), "< UNDISCLOSED >", "< UNDISCLOSED >",
                         "High School Graduate", " ", "SYSOP", "OLDPASS"}));
    const Profile alpha{.alias = "ALPHA", .realName = "Ann Alpha", .email = "", .occupation = "Pilot"};
    const Profile bravo{.alias = "BRAVO", .birthday = "June 1, 1980", .gender = "Female", .occupation = "Nurse",
                        .description = {"Night shift.", "", "", "", "", "", "", "", "", ""}};
    const std::string oldUsers = alpha.lines() + bravo.lines();  // 0.4: the same 18 lines, no count
    writeFile(folder.path() / "USERS.DAT", oldUsers);

    // The seven-line file of 0.4 holds the password the upgrade asks for.
    PtySession admin("tavoril", {"/0.4", "UPGRADE"}, folder.path());
    giveSysopPassword(admin, "OLDPASS");
    ASSERT_TRUE(admin.waitForText("ABSOLUTELY SURE")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(0, HeaderProduct));
    EXPECT_TRUE(admin.rowShows(3, {{14, " UPGRADE TAVORIL "}}));
    EXPECT_TRUE(admin.rowShows(5, {{15, "This upgrade will only work on Tavoril version 0.4 Beta to 0.7 Beta."}}));
    EXPECT_TRUE(admin.rowShows(6, yesNo("Are you ABSOLUTELY SURE you want to do this (")));
    admin.send("y\r");
    ASSERT_TRUE(admin.waitForText("Press <ENTER> to continue.")) << admin.screenText();
    const int complete = admin.rowWith("*** Upgrade Complete ***");
    ASSERT_GT(complete, 0) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(complete, {{23, "*** Upgrade Complete ***"}}));
    EXPECT_TRUE(admin.rowShows(complete + 2, {{2, "You should now be ready to use Tavoril 1.0."}}));
    EXPECT_TRUE(admin.rowShows(complete + 5, {{2, "delete the file USERS.DAT."}}));

    // Both files are written before the pause.
    const std::string converted = database({alpha, bravo});
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), converted);
    EXPECT_EQ(readFile(folder.path() / "TAVORIL.CFG"),
              crlfLines({(folder.path() / "DOOR.SYS").string(), "< UNDISCLOSED >", "< UNDISCLOSED >",
                         "High School Graduate", " ", "SYSOP", "OLDPASS", "NO", "1.0"}));

    admin.send("\r");
    ASSERT_TRUE(admin.waitForText("View Profiles")) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(0, {{14, "Tavoril 1.0a"}, {2, " -- "}, {14, "View Profiles"}}));
    EXPECT_TRUE(admin.rowShows(2, {{2, "User: "}, {11, "BRAVO"}})) << "the last profile counts as his own";
    EXPECT_TRUE(admin.rowShows(22, {{3, "Scroll: "}, {10, "["}, {3, " & "}, {10, "]"}, {4, " | "}, {3, "List: "},
                                    {10, "L"}, {4, " | "}, {3, "Exit: "}, {10, "<ESC>"}, {3, " or "}, {10, "X"},
                                    {4, " | "}, {3, "Edit: "}, {10, "< ENTER >"}, {4, " | "}, {3, "Delete: "},
                                    {10, "D"}}));
    admin.send("X");
    ASSERT_EQ(admin.waitExit(), 0) << admin.screenText();
    EXPECT_TRUE(admin.rowShows(3, {{2, "Returning to the BBS . ."}}));
    EXPECT_EQ(readFile(folder.path() / "TAVUSERS.DAT"), converted) << "the restart makes no profile";
    EXPECT_EQ(readFile(folder.path() / "USERS.DAT"), oldUsers);
    // The restart is the SYSOP's visit: nobody's name, and nothing deleted.
    EXPECT_EQ(loggedEvents(folder.path(), admin),
              std::vector<std::string>{"Upgrade from version 0.4 done: 2 profiles and the configuration converted"});
}

}  // namespace
}  // namespace tavoril::test
