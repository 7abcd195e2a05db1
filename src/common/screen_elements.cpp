#include "common/screen_elements.hpp"

#include <string>

namespace tavoril {

std::string hyphens(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

namespace {
constexpr ColouredText DoorProduct[] = {{color::Yellow, ProductLine}};
}  // namespace

void drawScreenHeader(Console& con, std::span<const ColouredText> product,
                      std::string_view notice) {
    con.clearScreen();
    printColoured(con, product);
    con.newLine();
    con.setColor(color::Yellow);
    con.print(notice);
    con.newLine();
    con.setColor(color::Red);
    con.print(hyphens(34));
    con.newLine();
    con.setColor(color::Green);
}

void drawTitleBar(Console& con, std::span<const ColouredText> product,
                  std::string_view subtitle) {
    con.clearScreen();
    printColoured(con, product);
    printColoured(con, {{color::Green, " -- "}, {color::Yellow, subtitle}});
    con.newLine();
    con.setColor(color::Red);
    con.print(hyphens(77));
    con.newLine();
}

void showScreenHeader(Console& con) {
    drawScreenHeader(con, DoorProduct, "Profiles of the callers of this BBS");
}

void showTitleBar(Console& con, std::string_view subtitle) {
    drawTitleBar(con, DoorProduct, subtitle);
}

void showHeadingTitle(Console& con, std::string_view title) {
    con.setColor(color::Green);
    con.print(title);
    con.newLine();
    con.setColor(color::Red);
    con.print(hyphens(34));
    con.newLine();
    con.setColor(color::Green);
}

void showMenuKey(Console& con, char key) {
    printColoured(con, {{color::Yellow, "["}, {color::LightGreen, std::string_view(&key, 1)},
                        {color::Yellow, "] "}});
}

void waitForEnter(Console& con) {
    printColoured(con, {{color::White, "Press "}, {color::LightGreen, "<ENTER>"},
                        {color::White, " to continue."}});
    con.newLine();
    while (con.pollKey() != std::string(1, key::Enter)) {
    }
}

}  // namespace tavoril
