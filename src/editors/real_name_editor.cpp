// The real name: a caller only chooses between the name the BBS knows him
// by and "< CONFIDENTIAL >"; the SYSOP may type any name.

#include "editors/real_name_editor.hpp"

#include <string>
#include <string_view>

#include "terminal/coloured_text.hpp"
#include "editors/editor_elements.hpp"
#include "editors/questionnaire_screens.hpp"

namespace tavoril {

namespace {

constexpr std::string_view NameTitle = "           EDIT NAME";

// The questionnaire has no SYSOP, whatever rights the context carries.
bool sysopPath(const EditorContext& ctx) { return ctx.sysopMode && !ctx.questionnaire(); }

// The questionnaire's first visit greets the caller instead of showing
// the heading; the flag is set before anything is answered.
bool takeNameFirstVisit(EditorContext& ctx) {
    if (!ctx.questionnaire() || ctx.visits == nullptr || ctx.visits->nameVisited) return false;
    ctx.visits->nameVisited = true;
    return true;
}

void showCallerNameLine(EditorContext& ctx) {
    Console& con = ctx.con;
    const bool hidden = ctx.profile().realName == Confidential;
    printLabelled(con, "Your real name is currently ", hidden ? "NOT " : "", "displayed.");
    con.newLine();
}

// True when the caller answered and the name is settled.
bool askCallerNameShown(EditorContext& ctx) {
    Console& con = ctx.con;
    con.newLine();
    switch (askYesNo(con, "Do you wish for your real name to be displayed (")) {
        case Answer::Yes:
            ctx.profile().realName = ctx.dropFile.callerFullName;
            return true;
        case Answer::No:
            ctx.profile().realName = std::string(Confidential);
            return true;
        case Answer::Other:
            break;
    }
    return false;
}

void showSysopNameLine(EditorContext& ctx) {
    Console& con = ctx.con;
    const ProfileRecord& profile = ctx.profile();
    if (profile.realName == Confidential) {
        printLabelled(con, "The real name is currently ", "NOT ", "displayed.");
    } else {
        printColoured(con, {{color::Green, "The real name for "}, {color::Green, profile.alias},
                            {color::Green, " is currently displayed as "},
                            {color::LightCyan, profile.realName}, {color::Green, "."}});
    }
    con.newLine();
}

// Asked until the name fits; an empty answer keeps the current name.
std::string readNewName(EditorContext& ctx) {
    Console& con = ctx.con;
    return askTypedValue(
        con,
        [&] {
            con.newLine();
            printColoured(con, {{color::Green, "Names should be typed in ALL CAPS."}, LineEnd,
                                LineEnd, {color::White, "What should the new name be?"}});
        },
        {" ", MaxFieldLength, "The name may only be 40 characters long."}, ctx.profile().realName);
}

// Yes or no to the chosen name; asked again on any other answer.
Answer confirmNewName(Console& con, std::string_view name) {
    return askUntilYesOrNo([&] {
        con.newLine();
        printLabelled(con, "You chose to use the new name ", name, ".");
        con.newLine();
        con.newLine();
        return askIsThisCorrect(con, CorrectForm::BlankInQuestion);
    });
}

// True when the name is settled; false starts the editor over.
bool editNameAsSysop(EditorContext& ctx) {
    Console& con = ctx.con;
    showSysopNameLine(ctx);
    con.newLine();
    switch (askYesNo(con, "Do you wish for the user's real name to be displayed (")) {
        case Answer::Yes:
            break;
        case Answer::No:
            ctx.profile().realName = std::string(Confidential);
            return true;
        case Answer::Other:
            return false;
    }
    const std::string name = readNewName(ctx);
    if (confirmNewName(con, name) != Answer::Yes) return false;
    ctx.profile().realName = name;
    return true;
}

}  // namespace

void editRealName(EditorContext& ctx) {
    if (takeNameFirstVisit(ctx)) {
        showWelcomeScreen(ctx.con);
        if (askCallerNameShown(ctx)) return;
    }
    for (;;) {
        showEditorHeading(ctx, NameTitle);
        if (sysopPath(ctx)) {
            if (editNameAsSysop(ctx)) return;
            continue;
        }
        showCallerNameLine(ctx);
        if (askCallerNameShown(ctx)) return;
    }
}

}  // namespace tavoril
