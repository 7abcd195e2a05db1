#include "editors/questionnaire_screens.hpp"

#include "terminal/screen_elements.hpp"

namespace tavoril {

void showQuestionnaireHeader(Console& con) {
    const ColouredText product[] = {{color::Yellow, "Tavoril "}, {color::White, "(1.0)"}};
    drawScreenHeader(con, product, "New-user questionnaire");
}

void showQuestionnaireTitleBar(Console& con, std::string_view subtitle) {
    const ColouredText product[] = {{color::Yellow, "Tavoril "}, {color::White, "1.0"}};
    drawTitleBar(con, product, subtitle);
}

void showWelcomeScreen(Console& con) {
    showQuestionnaireTitleBar(con, "Create a New Profile");
    printLines(con, color::White, {" \t\t          Thanks for calling!"});
    printLines(con, color::Green, {
        "This BBS maintains a database of user profiles to allow users to share",
        "a little information about themselves and learn more about other users.",
        "Our records show that you have not filled in your user profile.  Please ",
        "do so now.  You may share as little or as much as you want; how much you",
        "share with us is entirely up to you.",
        "",
        "We do ask that you please answer each question truthfully.  Some ",
        "information (such as your real name and gender) can be marked ",
        "<CONFIDENTIAL> for security reasons.",
        "",
        "Thanks for your cooperation!",
        "",
    });
}

}  // namespace tavoril
