#include "door/exit_to_bbs.hpp"

#include <algorithm>
#include <vector>

#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"
#include "files/text_file.hpp"
#include "editors/save_marks.hpp"
#include "data/database_save.hpp"

namespace tavoril {

namespace {

int follow(const std::vector<int>& newIndex, int index) {
    return index > 0 && static_cast<size_t>(index) < newIndex.size() ? newIndex[static_cast<size_t>(index)] : index;
}

// The save leaves the table as written, with what other nodes saved merged
// in: the caller's own profile and the one on the screen keep pointing at
// theirs. An own profile another node deleted is no longer his; a viewed
// one that went stays near where it was.
void saveAndFollow(DoorRun& run, const SaveProgress& progress = {}) {
    const std::vector<int> newIndex = saveDatabase(run.table, progress);
    SessionState& state = run.state;
    state.currentUserIndex = follow(newIndex, state.currentUserIndex);
    for (int* index : {&state.viewedIndex, &state.editIndex}) {
        const int moved = follow(newIndex, *index);
        *index = moved != 0 ? moved : std::min(*index, run.table.count());
    }
}

}  // namespace

void exitToBbs(DoorRun& run) {
    showScreenHeader(run.con);
    // The save's marks follow in the same colour.
    printColoured(run.con, {{color::Green, "Returning to the BBS "}});
    saveAndFollow(run, saveMarksOn(run.con));
    run.tableSaved = true;
}

void saveAfterDroppedLine(DoorRun& run) {
    if (run.tableSaved) return;
    // A save cut short on the way out never reached the file: drop what it
    // left open and write the table afresh.
    TextFile::abandonAll();
    saveAndFollow(run);
    run.tableSaved = true;
}

}  // namespace tavoril
