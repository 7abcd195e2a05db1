/*
 * Lets a caller go on only after typing the SYSOP password. Both refusals go through one helper
 * that prints the reason and then throws, so a normal return means the password matched.
 */
#include "door/sysop_gate.hpp"

#include <string_view>

#include "common/coloured_text.hpp"
#include "common/failure.hpp"
#include "common/screen_elements.hpp"

namespace tavoril {

namespace {

// Never returns: lines go to the screen, while why travels in the exception.
void refuse(Console& con, const char* why, std::initializer_list<std::string_view> lines) {
    con.newLine();
    con.setColor(color::Green);
    printLines(con, lines);
    throw PasswordRefused(why);
}

}  // namespace

void askSysopPassword(Console& con, const std::string& password) {
    showScreenHeader(con);
    // Tested before the prompt, because an empty answer would equal an empty password below and be
    // let through.
    if (password.empty()) {
        refuse(con, "A maintenance switch was refused: the SYSOP password in TAVORIL.CFG is empty",
               {"The SYSOP password in TAVORIL.CFG is empty, so it cannot be given.",
                "Set one in line 7 of TAVORIL.CFG with a text editor, as the file's owner."});
    }
    con.newLine();
    printColoured(con, {{color::White, "Enter the SYSOP password:"}});
    con.setColor(color::Yellow);
    if (con.secretInput(" ") != password) {
        refuse(con, "A maintenance switch was refused: not the SYSOP password",
               {"That is not the SYSOP password.  Nothing has been changed."});
    }
}

}  // namespace tavoril
