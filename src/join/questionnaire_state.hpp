#pragma once
// What one run of the questionnaire keeps between its steps.

#include "editors/editor_context.hpp"

namespace tavoril {

struct QuestionnaireState {
    // Read once at start, for the birthday editor's age test.
    float currentYear = 0;
    // The profile being created; also the count the save writes.
    int newIndex = 0;
    // Clear at start; each editor sets its own on its first run.
    FirstVisitFlags visits;
};

}  // namespace tavoril
