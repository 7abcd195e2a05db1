#pragma once
// The heading and the questions of every field editor and setting screen.

#include <cstddef>
#include <functional>
#include <string>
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

// The form's screen header, the title and its 34 hyphens and (unless
// told otherwise) an empty line. The SYSOP's setting screens draw
// it in the door's form.
void showEditorHeading(Console& con, EditorForm form, std::string_view title,
                       HeadingEnd end = HeadingEnd::EmptyLine);
void showEditorHeading(EditorContext& ctx, std::string_view title,
                       HeadingEnd end = HeadingEnd::EmptyLine);

// text "(" then Y/N)? and a typed answer.
Answer askYesNo(Console& con, std::string_view text);

// `ask` again until its answer is yes or no.
Answer askUntilYesOrNo(const std::function<Answer()>& ask);

// `showChoice`, an empty line and "Is this correct (Y/N)?", again until the
// answer is yes or no.
Answer confirmChoice(Console& con, const std::function<void()>& showChoice);

// "Do you wish to change this information (Y/N)?", the question of every
// screen that shows a stored value before it is changed.
Answer askChangeThisInformation(Console& con);

// A typed value refused: an empty line, the text, an empty line.
void showRefusal(Console& con, std::string_view text);

// What a typed value may be.
struct ValueRule {
    std::string_view prompt;  // written before the typing, as lineInput takes it
    std::size_t limit;
    std::string_view tooLong;  // the refusal of a longer value
    bool secret = false;       // echoed as asterisks
};

// `askQuestion`, then the value typed as an answer, both again after the refusal
// while the value is too long. An empty answer keeps `current`.
std::string askTypedValue(Console& con, const std::function<void()>& askQuestion,
                          const ValueRule& rule, const std::string& current);

// Where the blank before the answer is written; both look the same on the
// screen.
enum class CorrectForm {
    BlankInPrompt,    // "Is this correct?" and the prompt " "
    BlankInQuestion,  // "Is this correct? " and an empty prompt
};
Answer askIsThisCorrect(Console& con, CorrectForm form);

}  // namespace tavoril
