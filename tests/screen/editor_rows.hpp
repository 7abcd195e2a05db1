#pragma once
// Rows of the editor screens that the field editors of both programs and
// the SYSOP's setting screens draw alike.

#include <string>
#include <vector>

namespace tavoril::test {

inline const std::string ShortRule(34, '-');

// Rows 2 on of an editor's screen: its heading under the header's two
// lines, then `rows`.
inline std::vector<std::string> headingThen(const std::string& title,
                                            const std::vector<std::string>& rows) {
    std::vector<std::string> screen = {ShortRule, title, ShortRule, ""};
    screen.insert(screen.end(), rows.begin(), rows.end());
    return screen;
}

inline const std::string ChangeQuestion = "Do you wish to change this information (Y/N)?";

}  // namespace tavoril::test
