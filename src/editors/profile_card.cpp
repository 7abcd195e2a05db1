#include "editors/profile_card.hpp"

#include <string>
#include <string_view>

#include "common/screen_elements.hpp"

namespace tavoril {

namespace {

struct FieldRow {
    std::string_view label;
    const std::string ProfileRecord::*value;
};

// In the order of the edit menu's keys 1 to 8; the ninth row is "About".
constexpr FieldRow FieldRows[] = {
    {"User: ", &ProfileRecord::alias},
    {"Real Name: ", &ProfileRecord::realName},
    {"Email Address: ", &ProfileRecord::email},
    {"WWW Site Address: ", &ProfileRecord::webAddress},
    {"Birthday: ", &ProfileRecord::birthday},
    {"Gender: ", &ProfileRecord::gender},
    {"Education: ", &ProfileRecord::education},
    {"Occupation: ", &ProfileRecord::occupation},
};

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
        con.newLine();
    }
    showKey(con, keys, number);
    showField(con, "About ", record.alias);
    con.setColor(color::Green);
    con.print(":");
    con.newLine();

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
