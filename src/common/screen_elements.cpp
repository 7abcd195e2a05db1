#include "common/screen_elements.hpp"

#include <string>

namespace tavoril {

std::string hyphens(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

void showScreenHeader(Console& con) {
    con.clearScreen();
    con.setColor(color::Yellow);
    con.print(ProductLine);
    con.newLine();
    con.print("Profiles of the callers of this BBS");
    con.newLine();
    con.setColor(color::Red);
    con.print(hyphens(34));
    con.newLine();
    con.setColor(color::Green);
}

void showTitleBar(Console& con, std::string_view subtitle) {
    con.clearScreen();
    con.setColor(color::Yellow);
    con.print(ProductLine);
    con.setColor(color::Green);
    con.print(" -- ");
    con.setColor(color::Yellow);
    con.print(subtitle);
    con.newLine();
    con.setColor(color::Red);
    con.print(hyphens(77));
    con.newLine();
}

void waitForEnter(Console& con) {
    con.setColor(color::White);
    con.print("Press ");
    con.setColor(color::LightGreen);
    con.print("<ENTER>");
    con.setColor(color::White);
    con.print(" to continue.");
    con.newLine();
    while (con.pollKey() != std::string(1, key::Enter)) {
    }
}

}  // namespace tavoril
