// Two nodes saving at the same moment: two doors on one data folder, each
// with a new caller of its own, both told to leave at once. The database
// is afterwards exactly one of the two tables, never a mixture or a torn
// file, and no temporary file is left.

#include <gtest/gtest.h>

#include <thread>

#include "fault_support.hpp"
#include "pty_session.hpp"

namespace tavoril::test {
namespace {

TEST(ConcurrentSave, LeavesExactlyOneOfTheTwoTables) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures("concurrent_save", {"runs", "faults", "files_lost", "first_node_won", "second_node_won"});

    const std::vector<Profile> stored = numberedProfiles(60);
    const std::string oldFile = database(stored);
    auto savedWith = [&](const std::string& alias) {
        std::vector<Profile> table = stored;
        table.push_back(Profile{.alias = alias});
        return database(table);
    };
    const std::string aliceFile = savedWith("ALICE");
    const std::string bobFile = savedWith("BOB");
    DoorFolder data(stored);

    const int runs = scaledRuns(100);
    for (int run = 0; run < runs; ++run) {
        data.setDatabase(oldFile);
        PtySession alice("tavoril", {"ALICE"}, data.path());
        PtySession bob("tavoril", {"BOB"}, data.path());
        ASSERT_TRUE(alice.waitForText("View Profiles")) << alice.screenText();
        ASSERT_TRUE(bob.waitForText("View Profiles")) << bob.screenText();
        // Both have loaded the old table; now both leave, in either order,
        // a moment apart or none.
        const bool aliceFirst = random.between(0, 1) == 0;
        (aliceFirst ? alice : bob).send("X");
        std::this_thread::sleep_for(random.delayUpTo(std::chrono::microseconds(2000)));
        (aliceFirst ? bob : alice).send("X");
        ASSERT_EQ(alice.waitExit(), 0) << alice.screenText();
        ASSERT_EQ(bob.waitExit(), 0) << bob.screenText();
        ++figures["runs"];
        ++figures["faults"];

        const std::string now = data.database();
        if (now == aliceFile || now == bobFile) {
            ++figures[(now == aliceFile) == aliceFirst ? "first_node_won" : "second_node_won"];
        } else {
            ++figures["files_lost"];
            ADD_FAILURE() << "run " << run << ": TAVUSERS.DAT is neither table (" << now.size() << " bytes)";
        }
        EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{}) << "run " << run;
    }
}

}  // namespace
}  // namespace tavoril::test
