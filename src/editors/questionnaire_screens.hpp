#pragma once
// The questionnaire's own screen header, title bar and welcome screen; the
// editors draw them in their questionnaire form.

#include <string_view>

#include "terminal/console.hpp"

namespace tavoril {

// Clear; "Tavoril " in 14, "(1.0)" in 15; the notice line in 14; 34
// hyphens in 4.
void showQuestionnaireHeader(Console& con);
// Clear; "Tavoril " 14, "1.0" 15, " -- " 2, subtitle 14; 77 hyphens in 4.
void showQuestionnaireTitleBar(Console& con, std::string_view subtitle);
// The first screen a new caller sees.
void showWelcomeScreen(Console& con);

}  // namespace tavoril
