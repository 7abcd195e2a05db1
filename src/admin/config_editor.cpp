#include "admin/config_editor.hpp"

#include <array>
#include <string>
#include <string_view>

#include "admin/config_text_editor.hpp"
#include "admin/config_text_screens.hpp"
#include "admin/maintenance_screens.hpp"
#include "editors/editor_elements.hpp"
#include "editors/save_marks.hpp"
#include "run/failure_log.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

namespace {

constexpr int EditorLines = 8;  // the version line is neither shown nor read

struct SummaryRow {
    std::string_view label;
    std::string DoorConfig::*setting;
};

// The order matters twice: a row's position gives its digit on the screen, and runSummary uses the
// same position to pick from textSettingScreens(). The first seven rows must stay in step with
// that table, and the eighth is the toggle.
constexpr std::array<SummaryRow, 8> SummaryRows{{
    {"Drop File Path: ", &DoorConfig::dropFilePath},
    {"Default Birthday: ", &DoorConfig::defaultBirthday},
    {"Default Gender: ", &DoorConfig::defaultGender},
    {"Default Education: ", &DoorConfig::defaultEducation},
    {"Default Occupation: ", &DoorConfig::defaultOccupation},
    {"SYSOP Real Name: ", &DoorConfig::sysopRealName},
    {"SYSOP Password: ", &DoorConfig::sysopPassword},
    {"Users Allowed to Delete: ", &DoorConfig::usersAllowedToDelete},
}};

void showConfigureBanner(Console& con) {
    showModeTitle(con, " CONFIGURE TAVORIL ");
    printColoured(con, {{color::Red, hyphens(77)}, LineEnd});
}

void showSummary(Console& con, const DoorConfig& config) {
    showConfigureBanner(con);
    for (std::size_t i = 0; i < SummaryRows.size(); ++i) {
        const SummaryRow& row = SummaryRows[i];
        const std::string& value = config.*row.setting;
        showMenuKey(con, static_cast<char>('1' + i));
        printLabelled(con, row.label,
                      row.setting == &DoorConfig::sysopPassword ? asterisks(value) : value);
        con.newLine();
    }
    printColoured(con, {{color::Red, hyphens(76)}, LineEnd, {color::White, "Which option ("},
                        {color::LightGreen, "X"}, {color::White, " or "},
                        {color::LightGreen, "<ESC>"}, {color::White, " to end)? "}});
}

Answer askToggleUserDelete(Console& con, const std::string& allowed) {
    return askUntilYesOrNo([&] {
        showEditorHeading(con, EditorForm::Door, "   USER DELETE FUNCTION TOGGLE");
        printColoured(con, {{color::Green, "Users are currently "},
                            {color::White, allowed == "NO" ? "NOT " : ""},
                            {color::Green, "allowed to delete their own profiles."},
                            LineEnd, LineEnd});
        return askChangeThisInformation(con);
    });
}

// A hand-edited value is neither: the toggle leaves it for the SYSOP to see
// on the summary screen.
void toggleUserDelete(Console& con, DoorConfig& config) {
    std::string& allowed = config.usersAllowedToDelete;
    if (askToggleUserDelete(con, allowed) != Answer::Yes) return;
    if (allowed == "YES") {
        allowed = "NO";
    } else if (allowed == "NO") {
        allowed = "YES";
    }
}

// Digits 1 to 8 open their screen; X, x or Escape end the editing.
void runSummary(Console& con, DoorConfig& config) {
    showSummary(con, config);
    for (;;) {
        const Key pressed = readMenuKey(con);
        if (pressed.endsMenu()) return;
        const std::optional<int> row = pressed.digit();
        if (!row || *row < 1 || *row > static_cast<int>(SummaryRows.size())) continue;
        if (*row < 8) {
            editTextSetting(con, config, textSettingScreens()[static_cast<std::size_t>(*row - 1)]);
        } else {
            toggleUserDelete(con, config);
        }
        showSummary(con, config);
    }
}

void writeConfiguration(Console& con, const DoorConfig& config) {
    showConfigureBanner(con);
    con.newLine();
    printColoured(con, {{color::LightCyan + color::Blink,
                         "Making changes . . . please stand by . . . "},
                        LineEnd});
    con.flush();
    writeConfig(config, lineMarksOn(con));
    logEvent("Configuration written");
    showConfigureBanner(con);
    con.newLine();
    printColoured(con, {{color::Green, "Configuration updated!"}, LineEnd, LineEnd});
    waitForEnter(con);
}

}  // namespace

void editConfig(Console& con, DoorConfig config) {
    config.versionLine.clear();
    runSummary(con, config);
    writeConfiguration(con, config);
}

void runConfigure(Console& con) {
    editConfig(con, readConfigLines(EditorLines));
}

}  // namespace tavoril
