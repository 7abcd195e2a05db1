#pragma once
// The questionnaire's own screen header, title bar and welcome screen; the
// editors draw them in their questionnaire form.

#include <string_view>

#include "terminal/console.hpp"

namespace tavoril {

// Clear; "Tavoril (1.0)", the notice line and 34 hyphens.
void showQuestionnaireHeader(Console& con);
// Clear; "Tavoril 1.0 -- subtitle" and 77 hyphens.
void showQuestionnaireTitleBar(Console& con, std::string_view subtitle);
// The first screen a new caller sees.
void showWelcomeScreen(Console& con);

}  // namespace tavoril
