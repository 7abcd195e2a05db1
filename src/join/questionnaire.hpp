#pragma once
// The new-user questionnaire program.

#include "terminal/console.hpp"

namespace tavoril {

// One run of the questionnaire on a console.
void runQuestionnaire(Console& con);

}  // namespace tavoril
