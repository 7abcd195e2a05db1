#include "admin/upgrades.hpp"

#include <string_view>

#include "admin/maintenance_screens.hpp"
#include "admin/old_users_reader.hpp"
#include "terminal/coloured_text.hpp"
#include "run/failure_log.hpp"
#include "terminal/screen_elements.hpp"
#include "data/database_save.hpp"
#include "data/profile_table.hpp"
#include "editors/editor_elements.hpp"
#include "editors/save_marks.hpp"

namespace tavoril {

namespace {

constexpr int OldConfigLines = 7;
// 7 + 16 = 23, which fits the five bits setColor keeps.
constexpr int Banner = color::LightGrey + color::Blink;

void showBanner(Console& con, std::string_view text) {
    printColoured(con, {{Banner, text}, LineEnd, LineEnd});
}

// Called only for the versions that are asked to confirm; any value but Version01 gets the second
// text.
std::string_view versionNotice(UpgradeFrom from) {
    return from == UpgradeFrom::Version01
               ? "This upgrade will ONLY work on Tavoril versions 0.1 Beta through 0.3 Beta."
               : "This upgrade will only work on Tavoril version 0.4 Beta to 0.7 Beta.";
}

std::string versionName(UpgradeFrom from) {
    switch (from) {
        case UpgradeFrom::Version01:
            return "0.1";
        case UpgradeFrom::Version04:
            return "0.4";
        case UpgradeFrom::Version08:
            break;
    }
    return "0.8";
}

void showUpgradeAborted(Console& con) {
    con.newLine();
    printColoured(con, {{color::Green,
                         "Upgrade aborted.  If you wish to install Tavoril from scratch,"},
                        LineEnd, {color::Green, "type "}, {color::LightGreen, "TAVORIL /INSTALL"},
                        {color::Green, "."}, LineEnd, LineEnd});
}

// USERS.DAT is read whole before TAVUSERS.DAT is touched, so a short or
// overfull old file changes nothing. Returns the number of profiles.
int convertDatabase(Console& con, UpgradeFrom from) {
    con.newLine();
    showBanner(con, "*** Beginning upgrade ***");
    printLines(con, color::Green,
               {"The old file USERS.DAT is being read, and the new data put into the file",
                "TAVUSERS.DAT.  If the upgrade is successful, you may delete USERS.DAT",
                "when you are done.", ""});
    con.newLine();
    showBanner(con, "*** Reading Old Data (USERS.DAT) ***");
    ProfileTable table;
    readOldUsers(table, from == UpgradeFrom::Version01 ? OldRecordLayout::Sixteen
                                                       : OldRecordLayout::Eighteen);
    con.newLine();
    showBanner(con, "*** Writing New Data Dile (TAVUSERS.DAT) ***");
    con.flush();
    saveDatabase(table);
    con.newLine();
    return table.count();
}

// 0.1 to 0.3 kept no configuration: the installer's settings, with the
// drop file looked for in the current folder so the restarted door finds one.
DoorConfig earlierConfiguration(Console& con, UpgradeFrom from) {
    if (from == UpgradeFrom::Version01) {
        DoorConfig config = installerDefaults();
        config.dropFilePath = "DOOR.SYS";
        return config;
    }
    con.newLine();
    showBanner(con, "*** Reading Old Configuration ***");
    // Both the 0.4 to 0.7 upgrade and the 0.8 upgrade come here; they share the old seven-line
    // configuration.
    return readConfigLines(OldConfigLines);
}

std::string convertConfiguration(Console& con, UpgradeFrom from) {
    DoorConfig config = earlierConfiguration(con, from);
    con.newLine();
    showBanner(con, "*** Writing New Configuration ***");
    config.usersAllowedToDelete = "NO";
    config.versionLine = "1.0";
    writeConfig(config, lineMarksOn(con));
    return config.sysopPassword;
}

void showUpgradeComplete(Console& con) {
    con.newLine();
    showBanner(con, "*** Upgrade Complete ***");
    printLines(con, color::Green,
               {"You should now be ready to use Tavoril 1.0.", "",
                "Check to be sure that all of the data is correct.  If so, you may",
                "delete the file USERS.DAT.", ""});
    waitForEnter(con);
    con.newLine();
    showBanner(con, "*** RESTARTING ***");
}

}  // namespace

UpgradeResult runUpgrade(Console& con, UpgradeFrom from) {
    std::string converted;
    if (from != UpgradeFrom::Version08) {
        if (askAbsolutelySure(con, " UPGRADE TAVORIL ", versionNotice(from)) != Answer::Yes) {
            showUpgradeAborted(con);
            logEvent("Upgrade from version " + versionName(from) + " aborted");
            return {};
        }
        converted.append(1, ' ').append(profileCount(convertDatabase(con, from))).append(" and");
    }
    std::string password = convertConfiguration(con, from);
    logEvent("Upgrade from version " + versionName(from) + " done:" + converted + " the configuration converted");
    showUpgradeComplete(con);
    // The restarted start-up is in the colour of the first one's stand-by
    // line: a failure report at the restart is in it.
    con.setColor(color::Green);
    return {true, password};
}

}  // namespace tavoril
