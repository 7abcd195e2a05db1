#include "terminal/screen_elements.hpp"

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
    printColoured(con, {{color::Yellow, notice}, LineEnd, {color::Red, hyphens(34)}, LineEnd});
}

void drawTitleBar(Console& con, std::span<const ColouredText> product,
                  std::string_view subtitle) {
    con.clearScreen();
    printColoured(con, product);
    printColoured(con, {{color::Green, " -- "}, {color::Yellow, subtitle}, LineEnd,
                        {color::Red, hyphens(77)}, LineEnd});
}

void showScreenHeader(Console& con) {
    drawScreenHeader(con, DoorProduct, "Profiles of the callers of this BBS");
}

void showTitleBar(Console& con, std::string_view subtitle) {
    drawTitleBar(con, DoorProduct, subtitle);
}

void showHeadingTitle(Console& con, std::string_view title) {
    printColoured(con, {{color::Green, title}, LineEnd, {color::Red, hyphens(34)}, LineEnd});
}

void showMenuKey(Console& con, char key) {
    printColoured(con, {{color::Yellow, "["}, {color::LightGreen, std::string_view(&key, 1)},
                        {color::Yellow, "] "}});
}

void waitForEnter(Console& con) {
    printColoured(con, {{color::White, "Press "}, {color::LightGreen, "<ENTER>"},
                        {color::White, " to continue."}});
    con.newLine();
    while (!con.pollKey().is(key::Enter)) {
    }
}

}  // namespace tavoril
