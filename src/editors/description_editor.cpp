// The ten description lines: one retyped at a time or all ten together,
// each change confirmed, until the caller ends with a number below 1.

#include "editors/description_editor.hpp"

#include <array>
#include <string>
#include <string_view>

#include "editors/editor_elements.hpp"
#include "editors/profile_card.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"
#include "text/numbers.hpp"

namespace tavoril {

namespace {

constexpr std::string_view DescriptionTitle = "        EDIT DESCRIPTION";
// One past the last line number, so it cannot be mistaken for a line. The prompt in askLineNumber
// spells out the 11 and has to change with it.
constexpr int AllLines = 11;

// The V stands over the last character a line may hold.
constexpr std::string_view SingleLineRuler =
    "------------------------------------------You may type to here--V";
// Starts with a column label because readAllLines prints the line number in front of each input;
// the single-line editor prints none.
constexpr std::string_view AllLinesRuler =
    "Line-----------------------------------------You may type to here--V";

using Lines = std::array<std::string, DescriptionLines>;

std::string& lineOf(EditorContext& ctx, int n) {
    return ctx.profile().description[static_cast<std::size_t>(n - 1)];
}

// A line number as the console prints numbers: " 3 ".
std::string numberText(int n) { return formatNumber(static_cast<float>(n)); }

// Over-long lines are cut, never refused.
std::string readDescriptionLine(Console& con) {
    std::string text = readAnswer(con, "");
    if (text.size() > MaxDescriptionLength) {
        text.resize(MaxDescriptionLength);
        con.newLine();
        printColoured(con, {{color::LightBlue + color::Blink,
                             "Line exceeds limits and has been truncated."},
                            LineEnd, LineEnd});
    }
    return text;
}

// The numbered view; returns the line number the caller typed.
float askLineNumber(EditorContext& ctx) {
    Console& con = ctx.con;
    showEditorHeading(ctx, DescriptionTitle);
    printColoured(con, {{color::Green, "Your current description is: "}, LineEnd});
    for (int n = 1; n <= DescriptionLines; ++n) {
        printColoured(con, {{color::Yellow, "["}, {color::Green, numberText(n)},
                            {color::Yellow, "]"}, {color::LightCyan, lineOf(ctx, n)}, LineEnd});
    }
    printColoured(con, {{color::Red, hyphens(76)}, LineEnd});
    printColoured(con, {{color::White, "Which line do you wish to change ("},
                        {color::LightGreen, "0 "}, {color::White, "to end, "},
                        {color::LightGreen, "11 "}, {color::White, "for all)?"}});
    return readNumberAnswer(con, " ");
}

Answer confirmLine(Console& con, int n, std::string_view text) {
    return askUntilYesOrNo([&] {
        con.newLine();
        printColoured(con, {{color::Green, "Line "}, {color::Green, numberText(n)},
                            {color::Green, " will now read: "}, LineEnd, {color::LightCyan, text},
                            LineEnd, LineEnd});
        return askIsThisCorrect(con, CorrectForm::BlankInPrompt);
    });
}

void editOneLine(EditorContext& ctx, int n) {
    Console& con = ctx.con;
    con.newLine();
    printColoured(con, {{color::White, "Enter the new information for line "},
                        {color::White, numberText(n)},
                        {color::White, ".  You may use up to 65 "}, LineEnd,
                        {color::White, "characters.  Press "}, {color::Green, "<ENTER>"},
                        {color::White, " when you are done."}, LineEnd,
                        {color::Red, SingleLineRuler}, LineEnd});
    const std::string text = readDescriptionLine(con);
    if (confirmLine(con, n, text) == Answer::Yes) lineOf(ctx, n) = text;
}

void showAllLinesIntroduction(EditorContext& ctx) {
    Console& con = ctx.con;
    // The questionnaire writes the introduction in light green and keeps
    // it one line shorter.
    const int textColor = ctx.questionnaire() ? color::LightGreen : color::White;
    const int keyColor = ctx.questionnaire() ? color::White : color::LightGreen;
    con.newLine();
    printLines(con, textColor,
               {"You now have ten lines to tell us about yourself.  What do you do for",
                "fun?  What's your background like?  Why do you BBS?  What are your goals",
                "in life?  Just share whatever you feel like sharing; it doesn't matter."});
    printColoured(con, {{textColor, "You may use up to 65 characters.  Press "},
                        {keyColor, "<ENTER>"}});
    if (ctx.questionnaire()) {
        printLines(con, textColor, {" when you are done."});
    } else {
        printLines(con, textColor, {" when ", "you are done."});
    }
}

Lines readAllLines(Console& con) {
    printColoured(con, {{color::Red, AllLinesRuler}, LineEnd});
    Lines pending;
    for (int n = 1; n <= DescriptionLines; ++n) {
        printColoured(con, {{color::White, numberText(n)}});
        pending[static_cast<std::size_t>(n - 1)] = readDescriptionLine(con);
    }
    return pending;
}

// Drawn anew until the caller says yes or no.
Answer reviewAllLines(EditorContext& ctx, const Lines& pending) {
    Console& con = ctx.con;
    return askUntilYesOrNo([&] {
        showEditorHeading(ctx, DescriptionTitle);
        printColoured(con, {{color::Green, "Your new description will read: "}, LineEnd});
        showDescriptionLines(con, pending);
        return askIsThisCorrect(con, CorrectForm::BlankInPrompt);
    });
}

// The profile changes only on a yes, and then all ten lines together.
void editAllLines(EditorContext& ctx) {
    showAllLinesIntroduction(ctx);
    const Lines pending = readAllLines(ctx.con);
    // A no drops all ten typed lines without asking for them again. Control then reaches the
    // numbered view of editDescription, which shows the old text.
    if (reviewAllLines(ctx, pending) == Answer::Yes) ctx.profile().description = pending;
}

}  // namespace

void editDescription(EditorContext& ctx) {
    for (;;) {
        const float choice = askLineNumber(ctx);
        if (choice < 1) return;
        if (choice == AllLines) {
            editAllLines(ctx);
        } else if (isWholeNumber(choice) && choice < AllLines) {
            // A fraction selects no line; the view is drawn again.
            editOneLine(ctx, static_cast<int>(choice));
        }
    }
}

// Going on to the numbered view lets a new caller correct single lines, or choose 11 after a no,
// before ending the step with a number below 1.
void askDescription(EditorContext& ctx) {
    editAllLines(ctx);
    editDescription(ctx);
}

}  // namespace tavoril
