#include "editors/profile_card.hpp"

#include <string>
#include <string_view>

#include "editors/card_rows.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

namespace {

void showKey(Console& con, FieldKeys keys, int number) {
    // The key is a single character: row 1 gives '1' and row 9 gives '9'.
    if (keys != FieldKeys::None) showMenuKey(con, static_cast<char>('0' + number));
}

}  // namespace

void showProfileLines(Console& con, const ProfileRecord& record, FieldKeys keys) {
    int number = 1;
    for (const CardRow& row : CardRows) {
        showKey(con, keys, number++);
        printLabelled(con, row.label, record.*row.value, row.tail);
        con.newLine();
    }
    showDescriptionLines(con, record.description);
}

void showDescriptionLines(Console& con, const std::array<std::string, DescriptionLines>& lines) {
    for (const std::string& line : lines) printColoured(con, {{color::LightCyan, line}, LineEnd});
    printColoured(con, {{color::Red, hyphens(76)}, LineEnd});
}

void showProfileCard(Console& con, const ProfileTable& table, int index) {
    showProfileLines(con, table[index], FieldKeys::None);
}

}  // namespace tavoril
