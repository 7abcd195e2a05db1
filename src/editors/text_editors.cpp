// The five one-line text editors: alias, e-mail, web address, education and
// occupation. They are one dialogue; what differs between them is held in
// one description per editor below.

#include "editors/text_editors.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"
#include "editors/editor_elements.hpp"

namespace tavoril {

namespace {

// A value shown with its text, ending on the line after the value.
using ValueLine = std::array<ColouredText, 4>;

// "before", the value, "after".
constexpr ValueLine inLine(std::string_view before, std::string_view after) {
    // ValueSlot is a gap that printColoured fills with the value it is given: the alias texts with
    // the value ROVER read "Your current alias is ROVER."
    return {{{color::Green, before}, ValueSlot, {color::Green, after}, LineEnd}};
}

// "before" on a line of its own, the value on the next.
constexpr ValueLine overValue(std::string_view before) {
    return {{{color::Green, before}, LineEnd, ValueSlot, LineEnd}};
}

// A '\n' in the text is a line end.
struct ValueQuestion {
    std::string_view text;
    // Handed to lineInput once the text stands in white and the colour has changed to yellow.
    std::string_view prompt;
};

// The states of one run: Start draws the heading, Change asks whether to edit, Have whether there
// is a value at all, Value reads it and Confirm has it approved. Done ends the loop in run().
enum class Step { Start, Change, Have, Value, Confirm, Done };

// Holds what differs between the editors, while TextEditorRun holds the flow they share. An empty
// noneText or haveQuestion and a null visitFlag switch off the part they belong to.
struct TextEditor {
    std::string_view title;  // with its leading blanks
    std::string ProfileRecord::*field;
    std::string_view noneText;  // step 2 for a field holding "< NONE >"
    ValueLine current;
    bool sysopOnly;  // the alias: only the SYSOP may change it
    // When empty, the Have step is left out and the run goes on to Value.
    std::string_view haveQuestion;
    bool emptyLineBeforeValue;
    ValueQuestion doorValue;
    // Used throughout the questionnaire form, not just on the first visit.
    ValueQuestion questionnaireValue;
    std::string_view tooLong;
    ValueLine chosen;
    CorrectForm correctForm;
    // Where a No at Confirm leads: the alias asks for the value again, the other editors start
    // over from the heading.
    Step afterNo;
    // Where an answer that is neither yes nor no leads: Confirm repeats the question about the
    // same value, Value has the text typed again.
    Step afterOther;
    // The questionnaire's first visit; null where there is none.
    bool FirstVisitFlags::*visitFlag;
    // Read only in the short form; every other pass uses HeadingEnd::EmptyLine.
    HeadingEnd firstVisitHeading;
    bool firstVisitShowsCurrent;
};

const TextEditor AliasEditor{
    .title = "           EDIT ALIAS",
    .field = &ProfileRecord::alias,
    .noneText = {},
    .current = inLine("Your current alias is ", "."),
    .sysopOnly = true,
    .haveQuestion = {},
    .emptyLineBeforeValue = false,
    .doorValue = {"What should the new alias be (must be in ALL CAPS)? ", ""},
    .questionnaireValue = {"What should the new alias be (must be in ALL CAPS)? ", ""},
    .tooLong = "The alias may only be 40 characters long.",
    .chosen = inLine("You chose to use the new alias ", "."),
    .correctForm = CorrectForm::BlankInQuestion,
    .afterNo = Step::Value,
    .afterOther = Step::Confirm,
    .visitFlag = nullptr,
    .firstVisitHeading = HeadingEnd::EmptyLine,
    .firstVisitShowsCurrent = true,
};

const TextEditor EmailEditor{
    .title = "           EDIT EMAIL ADDRESS",
    .field = &ProfileRecord::email,
    .noneText = "You are currently not listed as having an email address.",
    .current = inLine("Your current email address is listed as ", "."),
    .sysopOnly = false,
    .haveQuestion = "Do you currently have an internet email address (",
    .emptyLineBeforeValue = true,
    .doorValue = {"What should the new email address be?", " "},
    .questionnaireValue = {"What is your email address?", " "},
    .tooLong = "The address may only be 40 characters long.",
    .chosen = inLine("You chose to use ", " as your email address."),
    .correctForm = CorrectForm::BlankInPrompt,
    .afterNo = Step::Start,
    .afterOther = Step::Value,
    .visitFlag = &FirstVisitFlags::emailVisited,
    .firstVisitHeading = HeadingEnd::NoEmptyLine,
    .firstVisitShowsCurrent = false,
};

const TextEditor WebAddressEditor{
    .title = "      EDIT WEB PAGE ADDRESS",
    .field = &ProfileRecord::webAddress,
    .noneText = "You are currently not listed as having a web site.",
    .current = inLine("Your current web site is listed at ", "."),
    .sysopOnly = false,
    .haveQuestion = "Do you currently have a web site on the Internet (",
    .emptyLineBeforeValue = true,
    .doorValue = {"What is the address for your web site?", " "},
    .questionnaireValue = {"What is the address for your web site?", " "},
    .tooLong = "The address may only be 40 characters long.",
    .chosen = inLine("Your web site is at ", "."),
    .correctForm = CorrectForm::BlankInPrompt,
    .afterNo = Step::Start,
    .afterOther = Step::Value,
    .visitFlag = &FirstVisitFlags::webVisited,
    .firstVisitHeading = HeadingEnd::EmptyLine,
    .firstVisitShowsCurrent = true,
};

// The closing '\n' puts the answer on a line of its own below the question.
constexpr std::string_view EducationQuestion =
    "What is your current level of education (i.e., High School Grad; In\n"
    "College; Bachelor of Science Degree; Pursuing Doctorate)?\n";

const TextEditor EducationEditor{
    .title = "      EDIT EDUCATION LEVEL",
    .field = &ProfileRecord::education,
    .noneText = {},
    .current = overValue("Your current education level is listed as: "),
    .sysopOnly = false,
    .haveQuestion = {},
    .emptyLineBeforeValue = true,
    .doorValue = {EducationQuestion, " "},
    // The questionnaire's answer starts in the first column.
    .questionnaireValue = {EducationQuestion, ""},
    .tooLong = "This information may only be 40 characters long.",
    .chosen = overValue("Your education level is:"),
    .correctForm = CorrectForm::BlankInPrompt,
    .afterNo = Step::Start,
    .afterOther = Step::Confirm,
    .visitFlag = &FirstVisitFlags::educationVisited,
    .firstVisitHeading = HeadingEnd::EmptyLine,
    .firstVisitShowsCurrent = false,
};

const TextEditor OccupationEditor{
    .title = "         EDIT OCCUPATION",
    .field = &ProfileRecord::occupation,
    .noneText = {},
    .current = overValue("Your current occupation is listed as: "),
    .sysopOnly = false,
    .haveQuestion = {},
    .emptyLineBeforeValue = true,
    .doorValue = {"What is your current occupation?", " "},
    .questionnaireValue = {"What is your current occupation?", " "},
    .tooLong = "This information may only be 40 characters long.",
    .chosen = overValue("Your occupation is:"),
    .correctForm = CorrectForm::BlankInPrompt,
    .afterNo = Step::Start,
    .afterOther = Step::Confirm,
    .visitFlag = &FirstVisitFlags::occupationVisited,
    .firstVisitHeading = HeadingEnd::NoEmptyLine,
    .firstVisitShowsCurrent = false,
};

void printWithLineEnds(Console& con, int color, std::string_view text) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        printColoured(con, {{color, text.substr(0, end)}, LineEnd});
        text.remove_prefix(end + 1);
    }
    printColoured(con, {{color, text}});
}

class TextEditorRun {
public:
    // Binds field_ to the member of the profile that is being edited now, so that record must stay
    // in place until the run ends.
    TextEditorRun(EditorContext& ctx, const TextEditor& editor)
        : ctx_(ctx), con_(ctx.con), editor_(editor), field_(ctx.profile().*editor.field) {}

    void run() {
        // Taken before anything is asked, so a loop-back shows the full form.
        bool shortForm = editor_.visitFlag != nullptr && ctx_.takeFirstVisit(editor_.visitFlag);
        Step step = Step::Start;
        while (step != Step::Done) {
            switch (step) {
            case Step::Start:
                step = start(shortForm);
                // The short form lasts for one Start. When Confirm leads back here, the current
                // value and the Change question appear as in the door.
                shortForm = false;
                break;
            case Step::Change: step = change(); break;
            case Step::Have: step = have(); break;
            case Step::Value: step = askValue(); break;
            case Step::Confirm: step = confirm(); break;
            case Step::Done: break;
            }
        }
    }

private:
    // Shared by the short form and by a Yes at Change, so both skip the Have step for editors
    // without that question.
    Step afterChange() const { return editor_.haveQuestion.empty() ? Step::Value : Step::Have; }

    Step start(bool shortForm) {
        const bool withCurrent = !shortForm || editor_.firstVisitShowsCurrent;
        showEditorHeading(ctx_, editor_.title,
                          shortForm ? editor_.firstVisitHeading : HeadingEnd::EmptyLine);
        if (withCurrent) showCurrent();
        // On a first visit there is nothing to change yet, so the Change question is passed over.
        return shortForm ? afterChange() : Step::Change;
    }

    void showCurrent() {
        if (!editor_.noneText.empty() && field_ == NoneGiven) {
            printColoured(con_, {{color::Green, editor_.noneText}, LineEnd});
        } else {
            printColoured(con_, editor_.current, field_);
        }
        con_.newLine();
    }

    Step change() {
        if (editor_.sysopOnly) return sysopRule();
        switch (askChangeThisInformation(con_)) {
        case Answer::Yes: return afterChange();
        case Answer::No: return Step::Done;
        case Answer::Other: break;
        }
        return Step::Start;
    }

    Step sysopRule() {
        if (ctx_.sysopRights()) return Step::Value;
        printLines(con_, color::Green,
                   {"You may not change your alias.  If you need to do so, please ask the",
                    " SYSOP to do this for you.", ""});
        waitForEnter(con_);
        return Step::Done;
    }

    Step have() {
        con_.newLine();
        switch (askYesNo(con_, editor_.haveQuestion)) {
        case Answer::Yes: return Step::Value;
        // A No is stored at once, without a Confirm step, and ends the run.
        case Answer::No: field_ = std::string(NoneGiven); return Step::Done;
        case Answer::Other: break;
        }
        // Unlike Change, an unclear answer repeats only this question and leaves the heading
        // alone.
        return Step::Have;
    }

    Step askValue() {
        const ValueQuestion& question =
            ctx_.questionnaire() ? editor_.questionnaireValue : editor_.doorValue;
        const auto askQuestion = [&] {
            if (editor_.emptyLineBeforeValue) con_.newLine();
            printWithLineEnds(con_, color::White, question.text);
        };
        const ValueRule rule{question.prompt, MaxFieldLength, editor_.tooLong};
        value_ = askTypedValue(con_, askQuestion, rule, field_);
        return Step::Confirm;
    }

    Step confirm() {
        con_.newLine();
        printColoured(con_, editor_.chosen, value_);
        con_.newLine();
        switch (askIsThisCorrect(con_, editor_.correctForm)) {
        case Answer::Yes: field_ = value_; return Step::Done;
        case Answer::No: return editor_.afterNo;
        case Answer::Other: break;
        }
        return editor_.afterOther;
    }

    EditorContext& ctx_;
    Console& con_;
    const TextEditor& editor_;
    // Refers into the profile itself, so an assignment to it is the edit.
    std::string& field_;
    // The answer waiting for approval; it outlives a repeated Confirm, which shows it again.
    std::string value_;
};

void runTextEditor(EditorContext& ctx, const TextEditor& editor) {
    TextEditorRun(ctx, editor).run();
}

}  // namespace

void editAlias(EditorContext& ctx) { runTextEditor(ctx, AliasEditor); }
void editEmail(EditorContext& ctx) { runTextEditor(ctx, EmailEditor); }
void editWebAddress(EditorContext& ctx) { runTextEditor(ctx, WebAddressEditor); }
void editEducation(EditorContext& ctx) { runTextEditor(ctx, EducationEditor); }
void editOccupation(EditorContext& ctx) { runTextEditor(ctx, OccupationEditor); }

}  // namespace tavoril
