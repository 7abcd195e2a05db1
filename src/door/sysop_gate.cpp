#include "door/sysop_gate.hpp"

#include <string_view>

#include "data/door_config.hpp"
#include "door/stand_by.hpp"
#include "files/text_file.hpp"
#include "run/failure.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"
#include "text/case_conv.hpp"
#include "text/code_page.hpp"

namespace tavoril {

namespace {

void refuse(Console& con, const char* why, std::initializer_list<std::string_view> lines) {
    con.newLine();
    printLines(con, color::Green, lines);
    throw PasswordRefused(why);
}

// A name as the caller's names are compared: what shows as a blank at
// its ends removed, one letter case.
std::string nameForm(std::string_view text) { return toLower437(withoutBlankEnds(codePageText(text))); }

// The password is line 7 both of TAVORIL.CFG and of the seven-line file
// that versions 0.4 to 0.8 kept under the same name.
constexpr int PasswordLines = 7;

void askThenStandBy(Console& con, const std::string& password) {
    askSysopPassword(con, password);
    showStandBy(con);
}

}  // namespace

VisitRights decideRights(const DoorRun& run) {
    const SessionState& state = run.state;
    VisitRights rights;
    rights.sysopStart = state.restartAsSysop ||
                        (!state.aliasFromDropFile && isSysopPassword(state.commandTail, run.config.sysopPassword) &&
                         !namesTheCaller(state.commandTail, run.dropFile));
    rights.sysopMode = ranksSysop(run.dropFile) || rights.sysopStart;
    return rights;
}

bool ranksSysop(const DropFileInfo& dropFile) {
    const std::string& level = dropFile.securityLevel;
    return level == "254" || level == "255" || (dropFile.format == DropFormat::BbsDevDrp && level == "sysop");
}

bool namesTheCaller(std::string_view text, const DropFileInfo& dropFile) {
    const std::string name = nameForm(text);
    return name == nameForm(dropFile.callerAlias) || name == nameForm(dropFile.callerFullName);
}

void askSysopPassword(Console& con, const std::string& password) {
    showScreenHeader(con);
    if (password.empty()) {
        refuse(con, "A maintenance switch was refused: the SYSOP password in TAVORIL.CFG is empty",
               {"The SYSOP password in TAVORIL.CFG is empty, so it cannot be given.",
                "Set one in line 7 of TAVORIL.CFG with a text editor, as the file's owner."});
    }
    con.newLine();
    printColoured(con, {{color::White, "Enter the SYSOP password:"}});
    if (!isSysopPassword(readSecretAnswer(con, " "), password)) {
        refuse(con, "A maintenance switch was refused: not the SYSOP password",
               {"That is not the SYSOP password.  Nothing has been changed."});
    }
}

void admitSysopOfFolder(Console& con) {
    if (!TextFile::exists(ConfigFileName)) return;
    askThenStandBy(con, readConfigLines(PasswordLines).sysopPassword);
}

void admitSysopOfConfig(const DoorRun& run) {
    if (!run.state.restartAsSysop) askThenStandBy(run.con, run.config.sysopPassword);
}

}  // namespace tavoril
