// The gender: male, female, or the configured default, which means the
// gender is not shown.

#include <optional>
#include <string>
#include <string_view>

#include "editors/editor_elements.hpp"
#include "editors/field_editors.hpp"

namespace tavoril {

namespace {

constexpr std::string_view GenderTitle = "           EDIT GENDER";

// Compared with the default as configured now, so an older default text
// left in a profile reads as a gender like any other.
bool undisclosed(const EditorContext& ctx, std::string_view gender) {
    return gender == ctx.config.defaultGender;
}

void showCurrentGender(EditorContext& ctx) {
    Console& con = ctx.con;
    const std::string& gender = ctx.profile().gender;
    con.setColor(color::Green);
    if (undisclosed(ctx, gender)) {
        con.print("Your gender is currently ");
        con.setColor(color::LightCyan);
        con.print("NOT ");
        con.setColor(color::Green);
        con.print("displayed.");
    } else {
        con.print("You are currently listed as ");
        con.setColor(color::LightCyan);
        con.print(gender);
        con.setColor(color::Green);
        con.print(".");
    }
    con.newLine();
}

void printKeyed(Console& con, std::string_view key, std::string_view rest) {
    con.setColor(color::LightGreen);
    con.print(key);
    con.setColor(color::White);
    con.print(rest);
}

// The first letter decides; nothing is returned for any other answer.
std::optional<std::string> askGender(EditorContext& ctx) {
    Console& con = ctx.con;
    con.newLine();
    con.setColor(color::White);
    con.print("Are you ");
    printKeyed(con, "M", "ALE, ");
    printKeyed(con, "F", "EMALE, or ");
    printKeyed(con, "U", "NDISCLOSED? ");
    con.setColor(color::Yellow);
    const std::string answer = con.lineInput("");
    switch (answer.empty() ? '\0' : answer.front()) {
        case 'M':
        case 'm':
            return "Male";
        case 'F':
        case 'f':
            return "Female";
        case 'U':
        case 'u':
            return ctx.config.defaultGender;
        default:
            return std::nullopt;
    }
}

Answer confirmGender(EditorContext& ctx, std::string_view choice) {
    Console& con = ctx.con;
    return confirmChoice(con, [&] {
        con.setColor(color::Green);
        if (undisclosed(ctx, choice)) {
            con.print("You chose ");
            con.setColor(color::LightCyan);
            con.print("NOT ");
            con.setColor(color::Green);
            con.print(ctx.questionnaire() ? "to display your gender." : "to display your GENDER.");
        } else {
            con.print("You are ");
            con.setColor(color::LightCyan);
            con.print(choice);
            con.setColor(color::Green);
            con.print(".");
        }
    });
}

}  // namespace

void editGender(EditorContext& ctx) {
    for (;;) {
        showEditorHeading(ctx, GenderTitle);
        showCurrentGender(ctx);
        const std::optional<std::string> choice = askGender(ctx);
        if (!choice) continue;
        ctx.con.newLine();
        if (confirmGender(ctx, *choice) == Answer::Yes) {
            ctx.profile().gender = *choice;
            return;
        }
    }
}

}  // namespace tavoril
