#include "admin/installer.hpp"

#include <string_view>

#include "admin/config_editor.hpp"
#include "admin/maintenance_screens.hpp"
#include "terminal/coloured_text.hpp"
#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "terminal/screen_elements.hpp"
#include "editors/editor_elements.hpp"
#include "editors/save_marks.hpp"
#include "data/database_save.hpp"

namespace tavoril {

namespace {

constexpr std::string_view EraseWarning =
    "New installation will completely erase all existing data files.";

// The count line and each value get a mark, and the closing one more.
void writeSampleDatabase(Console& con) {
    const FailureSite site("writeSampleDatabase");
    writeProfiles({sampleProfile()}, lineMarksOn(con));
    con.progressMark();
}

void install(Console& con) {
    showScreenHeader(con);
    con.newLine();
    printColoured(con, {{color::LightCyan + color::Blink,
                         "Installing . . . please stand by . . . "},
                        LineEnd});
    con.flush();
    writeSampleDatabase(con);
    logEvent("Installation done: TAVUSERS.DAT holds the sample profile alone");
    showScreenHeader(con);
    con.newLine();
    printColoured(con, {{color::Green, "Files successfully installed!"}, LineEnd, LineEnd,
                        {color::Green, "To edit the configuration, type "},
                        {color::LightGreen, "TAVORIL /CONFIG"}, LineEnd, LineEnd});
}

void abortInstall(Console& con) {
    logEvent("Installation aborted: TAVUSERS.DAT left as it was");
    con.newLine();
    printColoured(con, {{color::Green, "Install aborted.  If you wish to reconfigure Tavoril, use"},
                        LineEnd, {color::LightGreen, "TAVORIL /CONFIG"}, LineEnd, LineEnd});
    waitForEnter(con);
}

}  // namespace

ProfileRecord sampleProfile() {
    ProfileRecord sample;
    sample.alias = "SAMPLE CALLER";
    sample.realName = "SAMPLE CALLER";
    sample.birthday = "April 12, 1968";
    sample.gender = "Female";
    sample.education = "College Graduate";
    sample.email = "sample.caller@example.com";
    sample.webAddress = "http://www.example.com/~sample/";
    sample.occupation = "Greeter of New Callers";
    // These lines mention the ten description lines and the keys [, ] and L, so they have to
    // change together with those.
    sample.description = {
        "Hello, and welcome to the profile directory of this BBS!",
        "I am the sample caller, here so that nobody finds it empty.",
        "Every caller gets a card like this one: an alias, a real name,",
        "an e-mail and a web address, a birthday, a gender, education,",
        "an occupation and ten lines to say something about yourself.",
        "Fill in your own card from the edit menu, then page through",
        "the other callers' profiles with [ and ] or find one in the",
        "user list with L.",
        "Once the board has real profiles, the SYSOP may delete mine.",
        "Have fun, and see you on the message boards!",
    };
    return sample;
}

void runInstall(Console& con) {
    editConfig(con, installerDefaults());
    if (askAbsolutelySure(con, " INSTALL TAVORIL ", EraseWarning) == Answer::Yes) {
        install(con);
    } else {
        abortInstall(con);
    }
}

}  // namespace tavoril
