#include "editors/profile_card.hpp"

#include <string>
#include <string_view>

#include "common/screen_elements.hpp"
#include "editors/field_rows.hpp"

namespace tavoril {

namespace {

void showKey(Console& con, FieldKeys keys, int number) {
    if (keys == FieldKeys::None) return;
    con.setColor(color::Yellow);
    con.print("[");
    con.setColor(color::LightGreen);
    con.print(std::string(1, static_cast<char>('0' + number)));
    con.setColor(color::Yellow);
    con.print("] ");
}

void showField(Console& con, std::string_view label, std::string_view value) {
    con.setColor(color::Green);
    con.print(label);
    con.setColor(color::LightCyan);
    con.print(value);
}

}  // namespace

void showProfileLines(Console& con, const ProfileRecord& record, FieldKeys keys) {
    int number = 1;
    for (const FieldRow& row : FieldRows) {
        showKey(con, keys, number++);
        showField(con, row.label, record.*row.value);
        if (!row.tail.empty()) {
            con.setColor(color::Green);
            con.print(row.tail);
        }
        con.newLine();
    }

    con.setColor(color::LightCyan);
    for (const std::string& line : record.description) {
        con.print(line);
        con.newLine();
    }
    con.setColor(color::Red);
    con.print(hyphens(76));
    con.newLine();
}

void showProfileCard(Console& con, const ProfileTable& table, int index) {
    showProfileLines(con, table[index], FieldKeys::None);
}

}  // namespace tavoril
