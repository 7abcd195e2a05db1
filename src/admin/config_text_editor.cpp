/*
 * Runs the dialogue that changes one text setting, with texts, limit and target member all taken
 * from a TextSettingScreen. editTextSetting shows the current value and asks whether to change it,
 * askNewValue reads a value that fits, and askConfirmation shows it for approval. The
 * configuration is touched only after a yes to that last question.
 */
#include "admin/config_text_editor.hpp"

#include "common/screen_elements.hpp"
#include "editors/editor_elements.hpp"

namespace tavoril {

namespace {

std::string shownValue(const TextSettingScreen& screen, const std::string& value) {
    return screen.secret ? asterisks(value) : value;
}

void showEditorScreen(Console& con, const TextSettingScreen& screen, const std::string& current) {
    showSettingHeading(con, screen.title);
    printColoured(con, screen.description, shownValue(screen, current));
    con.setColor(color::Green);
    con.newLine();
}

// Asks until the typed value fits; an empty answer keeps the current one.
std::string askNewValue(Console& con, const TextSettingScreen& screen, const std::string& current) {
    for (;;) {
        con.newLine();
        printColoured(con, screen.prompt);
        con.setColor(color::Yellow);
        std::string typed = screen.secret ? con.secretInput(" ") : con.lineInput(" ");
        // The limit itself is allowed: with 40, a value of 40 characters passes and one of 41 is
        // refused and asked for again.
        if (typed.size() > screen.limit) {
            showRefusal(con, screen.tooLong);
            continue;
        }
        // Since an empty answer means no change, a setting can't be emptied from here.
        return typed.empty() ? current : typed;
    }
}

Answer askConfirmation(Console& con, const TextSettingScreen& screen, const std::string& value) {
    for (;;) {
        con.newLine();
        printColoured(con, {{color::Green, screen.confirmation}, LineEnd, ValueSlot, LineEnd, LineEnd},
                      shownValue(screen, value));
        Answer answer = askIsThisCorrect(con, CorrectForm::A);
        if (answer != Answer::Other) return answer;
    }
}

}  // namespace

std::string asterisks(const std::string& secret) { return std::string(secret.size(), '*'); }

void showSettingHeading(Console& con, std::string_view title) {
    showScreenHeader(con);
    showHeadingTitle(con, title);
    con.newLine();
}

void editTextSetting(Console& con, DoorConfig& config, const TextSettingScreen& screen) {
    // A reference into the caller's configuration, so the assignment below is the whole update.
    // The table entry must name a member, because the default null pointer can't be followed.
    std::string& setting = config.*screen.setting;
    for (;;) {
        showEditorScreen(con, screen, setting);
        Answer change = askYesNo(con, "Do you wish to change this information (");
        if (change == Answer::No) return;
        if (change == Answer::Other) continue;
        std::string typed = askNewValue(con, screen, setting);
        // A no drops the typed value and starts over with the first question, the old setting
        // still in place.
        if (askConfirmation(con, screen, typed) == Answer::Yes) {
            setting = typed;
            return;
        }
    }
}

}  // namespace tavoril
