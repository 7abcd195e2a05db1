#include "editors/editor_elements.hpp"

#include "editors/questionnaire_screens.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

Answer classifyAnswer(std::string_view answer) {
    // front() on an empty string is undefined, so a bare ENTER is sorted out first.
    if (answer.empty()) return Answer::Other;
    switch (answer.front()) {
    case 'Y':
    case 'y':
        return Answer::Yes;
    case 'N':
    case 'n':
        return Answer::No;
    default:
        return Answer::Other;
    }
}

void showEditorHeading(Console& con, EditorForm form, std::string_view title, HeadingEnd end) {
    if (form == EditorForm::Questionnaire) {
        showQuestionnaireHeader(con);
    } else {
        showScreenHeader(con);
    }
    showHeadingTitle(con, title);
    if (end == HeadingEnd::EmptyLine) con.newLine();
}

void showEditorHeading(EditorContext& ctx, std::string_view title, HeadingEnd end) {
    showEditorHeading(ctx.con, ctx.form, title, end);
}

Answer askYesNo(Console& con, std::string_view text) {
    printColoured(con, {{color::White, text}, {color::LightGreen, "Y"}, {color::White, "/"},
                        {color::LightGreen, "N"}, {color::White, ")?"}});
    return classifyAnswer(readAnswer(con, " "));
}

Answer askUntilYesOrNo(const std::function<Answer()>& ask) {
    for (;;) {
        const Answer answer = ask();
        if (answer != Answer::Other) return answer;
    }
}

Answer confirmChoice(Console& con, const std::function<void()>& showChoice) {
    return askUntilYesOrNo([&] {
        showChoice();
        con.newLine();
        con.newLine();
        return askYesNo(con, "Is this correct (");
    });
}

Answer askChangeThisInformation(Console& con) {
    return askYesNo(con, "Do you wish to change this information (");
}

void showRefusal(Console& con, std::string_view text) {
    con.newLine();
    printColoured(con, {{color::Green, text}, LineEnd, LineEnd});
}

std::string askTypedValue(Console& con, const std::function<void()>& askQuestion,
                          const ValueRule& rule, const std::string& current) {
    for (;;) {
        askQuestion();
        const std::string typed = rule.secret ? readSecretAnswer(con, rule.prompt) : readAnswer(con, rule.prompt);
        if (typed.size() <= rule.limit) return typed.empty() ? current : typed;
        showRefusal(con, rule.tooLong);
    }
}

Answer askIsThisCorrect(Console& con, CorrectForm form) {
    const bool blankInPrompt = form == CorrectForm::BlankInPrompt;
    printColoured(con, {{color::White, blankInPrompt ? "Is this correct?" : "Is this correct? "}});
    return classifyAnswer(readAnswer(con, blankInPrompt ? " " : ""));
}

}  // namespace tavoril
