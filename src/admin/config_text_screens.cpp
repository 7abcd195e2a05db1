#include "admin/config_text_screens.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "data/door_config.hpp"

namespace tavoril {

namespace {

constexpr int Body = color::Green;
constexpr int Ask = color::White;

// The four default strings share one description that names the field.
std::vector<ColouredText> defaultStringDescription(std::string_view field) {
    // The field name is used twice, and the texts may keep only a view of it, so it must live as
    // long as the screens do. The callers pass string literals, which do.
    return {{Body, "The default "},
            {Body, field},
            {Body, " string is the data that will be displayed if the"},
            LineEnd,
            {Body, "user has not yet filled in this information. Your current default "},
            {Body, field},
            LineEnd,
            {Body, "string is: "},
            ValueSlot,
            LineEnd};
}

TextSettingScreen defaultStringScreen(std::string title, std::string_view field,
                                      std::string DoorConfig::*setting) {
    // The values are matched to the members of TextSettingScreen by position, so a member added or
    // moved there means changing every entry here. The limit and the number in the refusal text
    // are separate and must be changed together.
    return {std::move(title),
            defaultStringDescription(field),
            {{Ask, "Enter the new default string:"}},
            40,
            "This information may only be 40 characters long.",
            "The new default string is:",
            false,
            setting};
}

std::array<TextSettingScreen, 7> buildScreens() {
    // The example shows what a fresh installation would accept; the screens
    // keep views of it for as long as the program runs.
    static const std::string example = "TAVORIL " + installerDefaults().sysopPassword;
    // The order is that of the summary rows: index 0 is the drop file path and index 6 the
    // password. The path may have 100 characters, the other settings 40. Only the password entry
    // is marked secret, which hides both its typing and its display.
    return {{
        {"       EDIT DROP FILE PATH",
         {{Body, "Your current drop file path is listed as: "}, LineEnd, ValueSlot, LineEnd},
         {{Ask, "Enter the new drop file path. (Example: "},
          {color::Cyan, "C:\\BBS\\TAVORIL\\DOOR.SYS"}, {Ask, ")."}, LineEnd,
          {Ask, "You MUST include the file name (always DOOR.SYS):"}},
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
         {{Body, "The current SYSOP name is: "}, ValueSlot, LineEnd},
         {{Ask, "Enter the SYSOP's "}, {color::LightGrey, "real"}, {Ask, " name:"}},
         40,
         "This information may only be 40 characters long.",
         "The new SYSOP name is:",
         false,
         &DoorConfig::sysopRealName},
        {"       EDIT SYSOP PASSWORD",
         {{Body, "This is the password you will use when you wish to edit the database"},
          LineEnd, {Body, "from the command line. (Example: "},
          {color::LightGrey, example}, {Body, ")"}, LineEnd, LineEnd,
          {Body, "The current SYSOP password is: "}, ValueSlot, LineEnd},
         {{Ask, "Enter the SYSOP password:"}, LineEnd},
         40,
         "This information may only be 40 characters long.",
         "The new SYSOP password is:",
         true,
         &DoorConfig::sysopPassword},
    }};
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid and later calls cost nothing. The installer's defaults used in the password example
// are also read just that once.
const std::array<TextSettingScreen, 7>& textSettingScreens() {
    static const std::array<TextSettingScreen, 7> screens = buildScreens();
    return screens;
}

}  // namespace tavoril
