#pragma once
// The heading and the questions every field editor uses.

#include <functional>
#include <string_view>

#include "editors/editor_context.hpp"

namespace tavoril {

enum class Answer { Yes, No, Other };

// By the first character alone: Y/y yes, N/n no, anything else other.
Answer classifyAnswer(std::string_view answer);

enum class HeadingEnd {
    EmptyLine,    // the heading as every editor screen draws it
    NoEmptyLine,  // for the short screens that go on at once below the hyphens
};

// The program's screen header, the title in 2, 34 hyphens in 4, colour 2 and
// (unless told otherwise) an empty line.
void showEditorHeading(EditorContext& ctx, std::string_view title,
                       HeadingEnd end = HeadingEnd::EmptyLine);

// text "(" then Y/N)? and a typed answer.
Answer askYesNo(Console& con, std::string_view text);

// `showChoice`, an empty line and "Is this correct (Y/N)?", again until the
// answer is yes or no.
Answer confirmChoice(Console& con, const std::function<void()>& showChoice);

// A typed value refused: an empty line, the text in 2, an empty line.
void showRefusal(Console& con, std::string_view text);

enum class CorrectForm {
    A,  // "Is this correct?" and the prompt " "
    B,  // "Is this correct? " and an empty prompt
};
Answer askIsThisCorrect(Console& con, CorrectForm form);

}  // namespace tavoril
