// The ten description lines: one retyped at a time or all ten together,
// each change confirmed, until the caller ends with a number below 1.

#include <array>
#include <string>
#include <string_view>

#include "common/numbers.hpp"
#include "common/screen_elements.hpp"
#include "editors/editor_elements.hpp"
#include "editors/field_editors.hpp"

namespace tavoril {

namespace {

constexpr std::string_view DescriptionTitle = "        EDIT DESCRIPTION";
constexpr int AllLines = 11;

// The V stands over the last character a line may hold.
constexpr std::string_view SingleLineRuler =
    "------------------------------------------You may type to here--V";
constexpr std::string_view AllLinesRuler =
    "Line-----------------------------------------You may type to here--V";

using Lines = std::array<std::string, DescriptionLines>;

std::string& lineOf(EditorContext& ctx, int n) {
    return ctx.profile().description[static_cast<std::size_t>(n - 1)];
}

// Over-long lines are cut, never refused.
std::string readDescriptionLine(Console& con) {
    std::string text = con.lineInput("");
    if (text.size() > MaxDescriptionLength) {
        text.resize(MaxDescriptionLength);
        con.newLine();
        con.setColor(color::LightBlue + color::Blink);
        con.print("Line exceeds limits and has been truncated.");
        con.newLine();
        con.newLine();
    }
    return text;
}

// The numbered view; returns the line number the caller typed.
float askLineNumber(EditorContext& ctx) {
    Console& con = ctx.con;
    showEditorHeading(ctx, DescriptionTitle);
    con.setColor(color::Green);
    con.print("Your current description is: ");
    con.newLine();
    for (int n = 1; n <= DescriptionLines; ++n) {
        con.setColor(color::Yellow);
        con.print("[");
        con.setColor(color::Green);
        con.printNumber(static_cast<float>(n));
        con.setColor(color::Yellow);
        con.print("]");
        con.setColor(color::LightCyan);
        con.print(lineOf(ctx, n));
        con.newLine();
    }
    con.setColor(color::Red);
    con.print(hyphens(76));
    con.newLine();
    printColoured(con, {{color::White, "Which line do you wish to change ("},
                        {color::LightGreen, "0 "}, {color::White, "to end, "},
                        {color::LightGreen, "11 "}, {color::White, "for all)?"}});
    con.setColor(color::Yellow);
    return con.readNumberInput(" ");
}

Answer confirmLine(Console& con, int n, std::string_view text) {
    for (;;) {
        con.setColor(color::Green);
        con.newLine();
        con.print("Line ");
        con.printNumber(static_cast<float>(n));
        con.print(" will now read: ");
        con.newLine();
        con.setColor(color::LightCyan);
        con.print(text);
        con.newLine();
        con.newLine();
        const Answer answer = askIsThisCorrect(con, CorrectForm::A);
        if (answer != Answer::Other) return answer;
    }
}

void editOneLine(EditorContext& ctx, int n) {
    Console& con = ctx.con;
    con.newLine();
    con.setColor(color::White);
    con.print("Enter the new information for line ");
    con.printNumber(static_cast<float>(n));
    con.print(".  You may use up to 65 ");
    con.newLine();
    con.print("characters.  Press ");
    con.setColor(color::Green);
    con.print("<ENTER>");
    con.setColor(color::White);
    con.print(" when you are done.");
    con.newLine();
    con.setColor(color::Red);
    con.print(SingleLineRuler);
    con.newLine();
    con.setColor(color::Yellow);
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
    con.setColor(textColor);
    con.print("You now have ten lines to tell us about yourself.  What do you do for");
    con.newLine();
    con.print("fun?  What's your background like?  Why do you BBS?  What are your goals");
    con.newLine();
    con.print("in life?  Just share whatever you feel like sharing; it doesn't matter.");
    con.newLine();
    con.print("You may use up to 65 characters.  Press ");
    con.setColor(keyColor);
    con.print("<ENTER>");
    con.setColor(textColor);
    if (ctx.questionnaire()) {
        con.print(" when you are done.");
    } else {
        con.print(" when ");
        con.newLine();
        con.print("you are done.");
    }
    con.newLine();
}

Lines readAllLines(Console& con) {
    con.setColor(color::Red);
    con.print(AllLinesRuler);
    con.newLine();
    Lines pending;
    for (int n = 1; n <= DescriptionLines; ++n) {
        con.setColor(color::White);
        con.printNumber(static_cast<float>(n));
        con.setColor(color::Yellow);
        pending[static_cast<std::size_t>(n - 1)] = readDescriptionLine(con);
    }
    return pending;
}

// Drawn anew until the caller says yes or no.
Answer reviewAllLines(EditorContext& ctx, const Lines& pending) {
    Console& con = ctx.con;
    for (;;) {
        showEditorHeading(ctx, DescriptionTitle);
        con.setColor(color::Green);
        con.print("Your new description will read: ");
        con.newLine();
        con.setColor(color::LightCyan);
        for (const std::string& line : pending) {
            con.print(line);
            con.newLine();
        }
        con.setColor(color::Red);
        con.print(hyphens(76));
        con.newLine();
        const Answer answer = askIsThisCorrect(con, CorrectForm::A);
        if (answer != Answer::Other) return answer;
    }
}

// The profile changes only on a yes, and then all ten lines together.
void editAllLines(EditorContext& ctx) {
    showAllLinesIntroduction(ctx);
    const Lines pending = readAllLines(ctx.con);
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

void askDescription(EditorContext& ctx) {
    editAllLines(ctx);
    editDescription(ctx);
}

}  // namespace tavoril
