#include "door/exit_to_bbs.hpp"

#include "common/screen_elements.hpp"
#include "common/text_file.hpp"

namespace tavoril {

void exitToBbs(DoorRun& run) {
    showScreenHeader(run.con);
    run.con.print("Returning to the BBS ");
    saveDatabase(run.table, &run.con);
    run.tableSaved = true;
    TextFile::closeAll();
}

void saveAfterDroppedLine(DoorRun& run) {
    if (run.tableSaved) return;
    // A save cut short on the way out never reached the file: drop what it
    // left open and write the table afresh.
    TextFile::abandonAll();
    saveDatabase(run.table, nullptr);
    run.tableSaved = true;
}

}  // namespace tavoril
