// Two nodes saving at the same moment: two doors on one data folder, each
// with a new caller of its own, both told to leave at once. The saves take
// turns, the later merging into what the earlier wrote: the database is
// afterwards the stored profiles and both new ones, in the order the saves
// went, never a mixture or a torn file, and no temporary file is left.

#include <gtest/gtest.h>

#include <thread>

#include "fault_support.hpp"
#include "pty_session.hpp"

namespace tavoril::test {
namespace {

TEST(ConcurrentSave, KeepsBothNewProfilesInOneWholeFile) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures("concurrent_save", {"runs", "faults", "files_lost", "saved_in_the_order_told", "saved_in_the_other_order"});

    const std::vector<Profile> stored = numberedProfiles(60);
    const std::string oldFile = database(stored);
    auto savedWith = [&](const std::string& first, const std::string& second) {
        std::vector<Profile> table = stored;
        table.push_back(Profile{.alias = first});
        table.push_back(Profile{.alias = second});
        return database(table);
    };
    const std::string aliceFirstFile = savedWith("ALICE", "BOB");
    const std::string bobFirstFile = savedWith("BOB", "ALICE");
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
        if (now == aliceFirstFile || now == bobFirstFile) {
            ++figures[(now == aliceFirstFile) == aliceFirst ? "saved_in_the_order_told" : "saved_in_the_other_order"];
        } else {
            ++figures["files_lost"];
            ADD_FAILURE() << "run " << run << ": TAVUSERS.DAT does not hold both new profiles (" << now.size()
                          << " bytes)";
        }
        EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{}) << "run " << run;
    }
}

}  // namespace
}  // namespace tavoril::test
