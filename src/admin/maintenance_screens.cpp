#include "admin/maintenance_screens.hpp"

#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

void showModeTitle(Console& con, std::string_view title) {
    showScreenHeader(con);
    printColoured(con, {{color::Yellow, title}, LineEnd});
}

Answer askAbsolutelySure(Console& con, std::string_view title, std::string_view warning) {
    return askUntilYesOrNo([&] {
        showModeTitle(con, title);
        con.newLine();
        printColoured(con, {{color::White, warning}, LineEnd});
        return askYesNo(con, "Are you ABSOLUTELY SURE you want to do this (");
    });
}

std::string profileCount(long count) {
    return std::to_string(count) + (count == 1 ? " profile" : " profiles");
}

}  // namespace tavoril
