/*
 * Asks the editors' yes-or-no questions and draws the headings and messages around them. The
 * single questions read one line, sort it with classifyAnswer and hand an unclear answer back as
 * Answer::Other for their caller to deal with; confirmChoice repeats until it has a yes or no.
 */
#include "editors/editor_elements.hpp"

#include "common/coloured_text.hpp"
#include "common/screen_elements.hpp"
#include "editors/questionnaire_screens.hpp"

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

void showEditorHeading(EditorContext& ctx, std::string_view title, HeadingEnd end) {
    Console& con = ctx.con;
    if (ctx.questionnaire()) {
        showQuestionnaireHeader(con);
    } else {
        showScreenHeader(con);
    }
    showHeadingTitle(con, title);
    if (end == HeadingEnd::EmptyLine) con.newLine();
}

// The text must end with its own opening bracket, as "Is this correct (" does, because only the
// closing one is printed here.
Answer askYesNo(Console& con, std::string_view text) {
    printColoured(con, {{color::White, text}, {color::LightGreen, "Y"}, {color::White, "/"},
                        {color::LightGreen, "N"}, {color::White, ")?"}});
    con.setColor(color::Yellow);
    return classifyAnswer(con.lineInput(" "));
}

Answer confirmChoice(Console& con, const std::function<void()>& showChoice) {
    for (;;) {
        showChoice();
        con.newLine();
        con.newLine();
        const Answer answer = askYesNo(con, "Is this correct (");
        if (answer != Answer::Other) return answer;
    }
}

void showRefusal(Console& con, std::string_view text) {
    con.newLine();
    printColoured(con, {{color::Green, text}, LineEnd, LineEnd});
}

Answer askIsThisCorrect(Console& con, CorrectForm form) {
    con.setColor(color::White);
    con.print(form == CorrectForm::A ? "Is this correct?" : "Is this correct? ");
    con.setColor(color::Yellow);
    // Form A leaves the blank to the input prompt, after the change to yellow; form B has already
    // printed it in white.
    return classifyAnswer(con.lineInput(form == CorrectForm::A ? " " : ""));
}

}  // namespace tavoril
