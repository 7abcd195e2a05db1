#include "admin/config_text_editor.hpp"

#include "editors/editor_elements.hpp"

namespace tavoril {

namespace {

std::string shownValue(const TextSettingScreen& screen, const std::string& value) {
    return screen.secret ? asterisks(value) : value;
}

void showEditorScreen(Console& con, const TextSettingScreen& screen, const std::string& current) {
    showEditorHeading(con, EditorForm::Door, screen.title);
    printColoured(con, screen.description, shownValue(screen, current));
    con.newLine();
}

// Asks until the typed value fits; an empty answer keeps the current one.
std::string askNewValue(Console& con, const TextSettingScreen& screen, const std::string& current) {
    const auto askQuestion = [&] {
        con.newLine();
        printColoured(con, screen.prompt);
    };
    return askTypedValue(con, askQuestion, {" ", screen.limit, screen.tooLong, screen.secret},
                         current);
}

Answer askConfirmation(Console& con, const TextSettingScreen& screen, const std::string& value) {
    return askUntilYesOrNo([&] {
        con.newLine();
        printColoured(con, {{color::Green, screen.confirmation}, LineEnd, ValueSlot, LineEnd, LineEnd},
                      shownValue(screen, value));
        return askIsThisCorrect(con, CorrectForm::BlankInPrompt);
    });
}

// Yes or no to changing the setting; its screen again on any other answer.
Answer askChange(Console& con, const TextSettingScreen& screen, const std::string& current) {
    return askUntilYesOrNo([&] {
        showEditorScreen(con, screen, current);
        return askChangeThisInformation(con);
    });
}

}  // namespace

std::string asterisks(const std::string& secret) { return std::string(secret.size(), '*'); }

void editTextSetting(Console& con, DoorConfig& config, const TextSettingScreen& screen) {
    std::string& setting = config.*screen.setting;
    for (;;) {
        if (askChange(con, screen, setting) == Answer::No) return;
        const std::string typed = askNewValue(con, screen, setting);
        if (askConfirmation(con, screen, typed) == Answer::Yes) {
            setting = typed;
            return;
        }
    }
}

}  // namespace tavoril
