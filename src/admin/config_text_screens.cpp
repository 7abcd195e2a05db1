#include <string>

#include "admin/config_text_editor.hpp"
#include "data/door_config.hpp"

namespace tavoril {

namespace {

using Kind = ScreenPiece::Kind;

ScreenPiece text(int color, std::string s) { return {Kind::Text, color, std::move(s)}; }
ScreenPiece lineEnd() { return {Kind::LineEnd, 0, {}}; }
ScreenPiece value() { return {Kind::Value, 0, {}}; }

constexpr int Body = color::Green;
constexpr int Ask = color::White;

// The four default strings share one description that names the field.
std::vector<ScreenPiece> defaultStringDescription(const std::string& field) {
    return {text(Body, "The default " + field +
                           " string is the data that will be displayed if the"),
            lineEnd(),
            text(Body, "user has not yet filled in this information. Your current default " +
                           field),
            lineEnd(),
            text(Body, "string is: "),
            value(),
            lineEnd()};
}

TextSettingScreen defaultStringScreen(std::string title, const std::string& field,
                                      std::string DoorConfig::*setting) {
    return {std::move(title),
            defaultStringDescription(field),
            {text(Ask, "Enter the new default string:")},
            40,
            "This information may only be 40 characters long.",
            "The new default string is:",
            false,
            setting};
}

std::array<TextSettingScreen, 7> buildScreens() {
    // The example shows what a fresh installation would accept.
    const std::string example = "TAVORIL " + installerDefaults().sysopPassword;
    return {{
        {"       EDIT DROP FILE PATH",
         {text(Body, "Your current drop file path is listed as: "), lineEnd(), value(), lineEnd()},
         {text(Ask, "Enter the new drop file path. (Example: "),
          text(color::Cyan, "C:\\BBS\\TAVORIL\\DOOR.SYS"), text(Ask, ")."), lineEnd(),
          text(Ask, "You MUST include the file name (always DOOR.SYS):")},
         100,
         "This information may only be 100 characters long.",
         "The new drop file path is:",
         false,
         &DoorConfig::dropFilePath},
        defaultStringScreen("   EDIT DEFAULT BIRTHDAY STRING", "birthday",
                            &DoorConfig::defaultBirthday),
        defaultStringScreen("    EDIT DEFAULT GENDER STRING", "gender", &DoorConfig::defaultGender),
        defaultStringScreen("  EDIT DEFAULT EDUCATION STRING", "education",
                            &DoorConfig::defaultEducation),
        defaultStringScreen(" EDIT DEFAULT OCCUPATION STRING", "occupation",
                            &DoorConfig::defaultOccupation),
        {"      EDIT SYSOP'S REAL NAME",
         {text(Body, "The current SYSOP name is: "), value(), lineEnd()},
         {text(Ask, "Enter the SYSOP's "), text(color::LightGrey, "real"), text(Ask, " name:")},
         40,
         "This information may only be 40 characters long.",
         "The new SYSOP name is:",
         false,
         &DoorConfig::sysopRealName},
        {"       EDIT SYSOP PASSWORD",
         {text(Body, "This is the password you will use when you wish to edit the database"),
          lineEnd(), text(Body, "from the command line. (Example: "),
          text(color::LightGrey, example), text(Body, ")"), lineEnd(), lineEnd(),
          text(Body, "The current SYSOP password is: "), value(), lineEnd()},
         {text(Ask, "Enter the SYSOP password:"), lineEnd()},
         40,
         "This information may only be 40 characters long.",
         "The new SYSOP password is:",
         true,
         &DoorConfig::sysopPassword},
    }};
}

}  // namespace

const std::array<TextSettingScreen, 7>& textSettingScreens() {
    static const std::array<TextSettingScreen, 7> screens = buildScreens();
    return screens;
}

}  // namespace tavoril
