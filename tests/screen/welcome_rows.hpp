#pragma once
// The questionnaire's welcome screen as a new caller sees it, row by row,
// written from the screen's own texts: the title bar, the welcome line (a
// blank, two tab bytes, ten blanks) and the lines after it, the closing
// empty line included.

#include <string>
#include <vector>

namespace tavoril::test {

inline std::vector<std::string> welcomeRows() {
    return {
        "Tavoril 1.0 -- Create a New Profile",
        std::string(77, '-'),
        " \t\t          Thanks for calling!",
        "This BBS maintains a database of user profiles to allow users to share",
        "a little information about themselves and learn more about other users.",
        "Our records show that you have not filled in your user profile.  Please",
        "do so now.  You may share as little or as much as you want; how much you",
        "share with us is entirely up to you.",
        "",
        "We do ask that you please answer each question truthfully.  Some",
        "information (such as your real name and gender) can be marked",
        "<CONFIDENTIAL> for security reasons.",
        "",
        "Thanks for your cooperation!",
        "",
    };
}

// `rows` after the welcome screen, filled with empty rows to the 25 of the
// screen.
inline std::vector<std::string> welcomeScreenThen(std::vector<std::string> rows) {
    std::vector<std::string> screen = welcomeRows();
    screen.insert(screen.end(), rows.begin(), rows.end());
    screen.resize(25);
    return screen;
}

}  // namespace tavoril::test
