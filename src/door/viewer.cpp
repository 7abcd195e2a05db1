#include "door/viewer.hpp"

#include <algorithm>
#include <string_view>

#include "door/delete_profile.hpp"
#include "door/exit_to_bbs.hpp"
#include "door/user_list.hpp"
#include "door/viewer_rights.hpp"
#include "editors/edit_menu.hpp"
#include "editors/profile_card.hpp"
#include "run/failure_log.hpp"
#include "terminal/caller_gone.hpp"
#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

namespace {

constexpr char CtrlL = 12;

void showLegend(DoorRun& run) {
    using namespace color;
    Console& con = run.con;
    printColoured(con, {{Cyan, "Scroll: "}, {LightGreen, "["}, {Cyan, " & "}, {LightGreen, "]"},
                        {Red, " | "}, {Cyan, "List: "}, {LightGreen, "L"}, {Red, " | "},
                        {Cyan, "Exit: "}, {LightGreen, "<ESC>"}, {Cyan, " or "},
                        {LightGreen, "X"}});
    if (mayDeleteViewed(run)) {
        printColoured(con, {{Red, " | "}, {Cyan, "Edit: "}, {LightGreen, "< ENTER >"},
                            {Red, " | "}, {Cyan, "Delete: "}, {LightGreen, "D"}});
        con.newLine();
    } else if (viewingOwnProfile(run) && run.config.usersAllowedToDelete == "NO") {
        printColoured(con, {{Red, " | "}, {Cyan, "Edit: "}, {LightGreen, "< ENTER >"},
                            {Red, " | "}});
    }
}

void drawViewer(DoorRun& run) {
    SessionState& state = run.state;
    state.redrawViewer = false;
    state.lastKey = Key();
    showTitleBar(run.con, "View Profiles");
    // An empty table keeps showing its empty slot 0 whatever was scrolled.
    state.viewedIndex = std::min(state.viewedIndex, run.table.count());
    showProfileCard(run.con, run.table, state.viewedIndex);
    showLegend(run);
}

// The SYSOP's changes to another caller's card go in the log, when the
// menu is left and when the line drops in it (the change is saved then
// too), under the name the profile had before.
class SysopEditNote {
public:
    SysopEditNote(const DoorRun& run, int index)
        : table_(run.table),
          index_(index),
          watched_(run.state.sysopMode && !ownedByTheCaller(run, index)) {
        if (watched_) before_ = table_[index_];
    }
    void log() const {
        if (!watched_ || table_[index_] == before_) return;
        std::string event = "Profile \"" + before_.alias + "\" edited by the SYSOP";
        if (table_[index_].alias != before_.alias) event += ", now \"" + table_[index_].alias + "\"";
        logEvent(event);
    }

private:
    const ProfileTable& table_;
    int index_;
    bool watched_;
    ProfileRecord before_;
};

void openEditMenu(DoorRun& run) {
    SessionState& state = run.state;
    state.editIndex = state.viewedIndex;
    const SysopEditNote note(run, state.editIndex);
    EditorContext ctx{.con = run.con,
                      .table = run.table,
                      .config = run.config,
                      .dropFile = run.dropFile,
                      .currentYear = state.currentYear,
                      .editIndex = state.editIndex,
                      .sysopMode = state.sysopMode,
                      .form = EditorForm::Door};
    MenuSession session{.viewedIndex = state.viewedIndex,
                        .currentUserIndex = state.currentUserIndex,
                        .redrawViewer = state.redrawViewer};
    try {
        editMenu(ctx, session);
    } catch (const CallerGone&) {
        note.log();
        throw;
    }
    note.log();
}

bool anyOf(const Key& key, std::string_view characters) {
    return std::ranges::any_of(characters, [&](char ch) { return key.is(ch); });
}

void actOnKey(DoorRun& run) {
    const Key& key = run.state.lastKey;
    if (key.is(CtrlL) || anyOf(key, "<[{")) {
        previousProfile(run);
    } else if (anyOf(key, ">]}")) {
        nextProfile(run);
    } else if (key.endsMenu()) {
        exitToBbs(run);
    } else if (key.isLetter('L')) {
        listUsers(run);
    } else if (key.isLetter('D')) {
        if (mayDeleteViewed(run)) deleteProfile(run);
    } else if (key.is(key::Enter)) {
        if (mayEditViewed(run)) openEditMenu(run);
    }
}

}  // namespace

void previousProfile(DoorRun& run) {
    int& viewed = run.state.viewedIndex;
    viewed = viewed - 1 < 1 ? run.table.count() : viewed - 1;
    run.state.redrawViewer = true;
}

void nextProfile(DoorRun& run) {
    int& viewed = run.state.viewedIndex;
    viewed = viewed + 1 > run.table.count() ? 1 : viewed + 1;
    run.state.redrawViewer = true;
}

void runViewer(DoorRun& run) {
    SessionState& state = run.state;
    while (!run.tableSaved) {
        drawViewer(run);
        do {
            state.redrawViewer = false;
            state.lastKey = run.con.pollKey();
            actOnKey(run);
        } while (!state.redrawViewer && !run.tableSaved);
    }
}

}  // namespace tavoril
