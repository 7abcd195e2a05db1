// The gender: male, female, or the configured default, which means the
// gender is not shown.

#include "editors/gender_editor.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "editors/editor_elements.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"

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
    if (undisclosed(ctx, gender)) {
        printLabelled(con, "Your gender is currently ", "NOT ", "displayed.");
    } else {
        printLabelled(con, "You are currently listed as ", gender, ".");
    }
    con.newLine();
}

// The first letter decides; nothing is returned for any other answer.
std::optional<std::string> askGender(EditorContext& ctx) {
    Console& con = ctx.con;
    con.newLine();
    printColoured(con, {{color::White, "Are you "}, {color::LightGreen, "M"},
                        {color::White, "ALE, "}, {color::LightGreen, "F"},
                        {color::White, "EMALE, or "}, {color::LightGreen, "U"},
                        {color::White, "NDISCLOSED? "}});
    const std::string answer = readAnswer(con, "");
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
        if (undisclosed(ctx, choice)) {
            const bool questionnaire = ctx.questionnaire();
            printLabelled(con, "You chose ", "NOT ",
                          questionnaire ? "to display your gender." : "to display your GENDER.");
        } else {
            printLabelled(con, "You are ", choice, ".");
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
