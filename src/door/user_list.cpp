#include "door/user_list.hpp"

#include <string>

#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"
#include "text/case_conv.hpp"

namespace tavoril {

namespace {

// Counts printed lines, not profiles, and is tested after a whole profile, so a name pair is never
// split. With 13 lines printed, a profile that shows its real name brings the page to 15.
constexpr int PageLines = 14;

enum class PageChoice { NextPage, Search, Abort };

PageChoice pagePause(Console& con) {
    using namespace color;
    printColoured(con, {{Red, "<--- <MORE> --->"}, LineEnd, {White, "Press "}, {LightGreen, "<ENTER>"}, {White, " to continue, "},
                        {LightGreen, "S"}, {White, " to stop here, or "}, {LightGreen, "X"},
                        {White, " to abort."}});
    con.newLine();
    for (;;) {
        const Key key = con.pollKey();
        if (key.is(key::Enter)) return PageChoice::NextPage;
        if (key.isLetter('S')) return PageChoice::Search;
        if (key.isLetter('X')) return PageChoice::Abort;
    }
}

// False when the caller aborted at a page pause.
bool listProfiles(DoorRun& run) {
    Console& con = run.con;
    showTitleBar(con, "List Users");
    int lines = 0;
    for (int i = 1; i <= run.table.count(); ++i) {
        const ProfileRecord& profile = run.table[i];
        printColoured(con, {{color::Cyan, profile.alias}, LineEnd});
        ++lines;
        if (profile.realName != Confidential) {
            printColoured(con, {{color::LightCyan, profile.realName}, LineEnd});
            ++lines;
        }
        if (lines < PageLines) continue;
        switch (pagePause(con)) {
            case PageChoice::Abort:
                return false;
            case PageChoice::Search:
                return true;
            case PageChoice::NextPage:
                showTitleBar(con, "List Users");
                lines = 0;
                break;
        }
    }
    return true;
}

std::string askWhichUser(Console& con) {
    using namespace color;
    printColoured(con, {{Red, hyphens(77)}, LineEnd, {White, "Which user to view ("}, {LightGreen, "<ENTER>"},
                        {White, " to abort)?"}});
    return readAnswer(con, " ");
}

// The first profile whose alias or real name is the answer in any case;
// 0 when none is.
int findProfile(const ProfileTable& table, const std::string& answer) {
    const std::string wanted = toLower437(answer);
    for (int i = 1; i <= table.count(); ++i) {
        const ProfileRecord& profile = table[i];
        if (toLower437(profile.alias) == wanted || toLower437(profile.realName) == wanted) return i;
    }
    return 0;
}

void reportNoMatch(Console& con) {
    con.newLine();
    printColoured(con, {{color::Green, "No matches found."}, LineEnd, LineEnd});
    waitForEnter(con);
}

}  // namespace

void listUsers(DoorRun& run) {
    run.state.redrawViewer = true;
    for (;;) {
        if (!listProfiles(run)) return;
        const std::string answer = askWhichUser(run.con);
        if (answer.empty()) return;
        // Profiles are numbered from 1, so an index of 0 can stand for no match and fails this
        // test.
        if (int found = findProfile(run.table, answer)) {
            run.state.viewedIndex = found;
            return;
        }
        reportNoMatch(run.con);
    }
}

}  // namespace tavoril
