// Leaving the door: the progress marks and the file's bytes, a new caller
// who leaves at once, and a dropped line, which keeps what the caller
// confirmed without drawing anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/exit_to_bbs.hpp"
#include "door_files.hpp"
#include "file_stamp.hpp"
#include "stored_identities.hpp"

namespace tavoril::test {
namespace {

const std::vector<std::string> Three = {"ALPHA", "ROVER", "ZULU"};

// The lines of the record a new caller gets, by the configuration of the
// test folder.
std::string newRecordLines(const std::string& alias) {
    // Lines without a value hold one blank and are not empty. The comparison is made on bytes, so
    // that difference counts.
    return crlfLines({alias, "< CONFIDENTIAL >", "< UNDISCLOSED >", "< UNDISCLOSED >",
                      "High School Graduate", "< NONE >", "< NONE >", " ", " ", " ", " ", " ", " ",
                      " ", " ", " ", " ", " "});
}

// The database of the three sample profiles and a new caller's record.
std::string threeAndNewcomer(const std::string& alias) {
    // The count line " 3 \r\n" is five bytes long, so cutting five removes exactly that line. This
    // holds while the sample count has a single digit.
    return " 4 \r\n" + databaseBytes(sampleProfiles(Three)).substr(5) + newRecordLines(alias);
}

// Lines after the counted profiles are read by nobody and dropped by the
// next save, so their absence shows the file was written.
void addSurplusLines() {
    // The count line is left alone, which places these two lines beyond the counted profiles. Call
    // this after DoorFiles has written the file and before the door reads it.
    writeFile("TAVUSERS.DAT", readFile("TAVUSERS.DAT") + crlfLines({"left over", ""}));
}

TEST(ExitToBbs, ShowsAMarkPerProfileAndWritesExactlyTheTable) {
    for (const char* key : {"X", "x", "\x1b"}) {
        DoorFiles files(sampleProfiles(Three));
        addSurplusLines();
        ScreenRun screen({"ROVER"});
        screen.type(key);
        EXPECT_TRUE(screen.run([&] { runDoor(screen.con); })) << key;

        EXPECT_EQ(screen.row(0), "Tavoril 1.0a");
        EXPECT_EQ(screen.row(2), HeaderRule);
        EXPECT_EQ(screen.row(3), "Returning to the BBS . . .");
        EXPECT_EQ(screen.row(4), "");
        EXPECT_EQ(screen.con.screen().row(), 5);
        EXPECT_EQ(screen.con.screen().column(), 0);
        EXPECT_TRUE(screen.rowShows(3, {{2, "Returning to the BBS . . ."}}));

        std::map<std::string, std::string> written = folderContents();
        EXPECT_EQ(written.erase("TAVUSERS.IDS"), 1U) << "the identities beside the file written";
        const std::map<std::string, std::string> expected = {
            {"DOOR.SYS", dropFileBytes()},
            {"TAVORIL.CFG", configBytes()},
            {"TAVORIL.LCK", ""},
            {"TAVUSERS.DAT", databaseBytes(sampleProfiles(Three))}};
        EXPECT_EQ(written, expected) << key;
        EXPECT_TRUE(everyProfileNamed()) << key;
    }
}

// Nothing changed, nothing written: the file is not even made anew, and
// the caller sees his marks as ever.
TEST(ExitToBbs, AVisitThatChangesNothingLeavesTheFileAsItWas) {
    DoorFiles files(sampleProfiles(Three));
    const FileStamp before = FileStamp::of("TAVUSERS.DAT");
    ScreenRun screen({"ROVER"});
    screen.type("]][X");
    EXPECT_TRUE(screen.run([&] { runDoor(screen.con); }));
    EXPECT_EQ(screen.row(3), "Returning to the BBS . . .");
    EXPECT_EQ(FileStamp::of("TAVUSERS.DAT"), before);
    EXPECT_FALSE(std::filesystem::exists("TAVUSERS.IDS"));
}

TEST(ExitToBbs, ANewCallerWhoLeavesAtOnceHasHisRecordStored) {
    DoorFiles files(sampleProfiles(Three));
    ScreenRun screen({"NEWBIE"});
    screen.type("X");
    EXPECT_TRUE(screen.run([&] { runDoor(screen.con); }));
    // Four marks: the three profiles from the file and the record made for this caller.
    EXPECT_EQ(screen.row(3), "Returning to the BBS . . . .");
    EXPECT_EQ(readFile("TAVUSERS.DAT"), threeAndNewcomer("NEWBIE"));
}

TEST(ExitToBbs, AnEmptyTableIsWrittenAsItsCountLine) {
    DoorFiles files({});
    ScreenRun screen({"QZMB"});
    screen.type("X");
    EXPECT_TRUE(screen.run([&] { runDoor(screen.con); }));
    // With no profiles there is no mark. QZMB gets no record here, unlike NEWBIE above, so the
    // count stays 0.
    EXPECT_EQ(screen.row(3), "Returning to the BBS");
    EXPECT_EQ(readFile("TAVUSERS.DAT"), " 0 \r\n");
}

TEST(DroppedLine, ANewCallerWhoHangsUpHasHisRecordStoredAndNothingIsDrawn) {
    DoorFiles files(sampleProfiles(Three));
    ScreenRun screen({"NEWBIE"});
    screen.type("]");
    // The key list ends while the door waits for more, which acts as the dropped line, so the run
    // reports false.
    EXPECT_FALSE(screen.run([&] { runDoor(screen.con); }));
    EXPECT_EQ(screen.row(0), "Tavoril 1.0a -- View Profiles");
    EXPECT_EQ(screen.row(2), "User: ALPHA");
    // The complete output is searched, since a message that was drawn and then overwritten would
    // not show on the screen.
    EXPECT_EQ(screen.terminal.output().find("Returning"), std::string::npos);
    EXPECT_EQ(readFile("TAVUSERS.DAT"), threeAndNewcomer("NEWBIE"));
}

TEST(DroppedLine, AConfirmedDeletionIsKept) {
    DoorFiles files(sampleProfiles(Three));
    ScreenRun screen({"QZMB"});
    // The bracket moves to ROVER, D asks and Y confirms. No exit key follows, so the deletion,
    // made in memory, must be written by the handling of the dropped line.
    screen.type("[DY\r");
    EXPECT_FALSE(screen.run([&] { runDoor(screen.con); }));
    EXPECT_EQ(readFile("TAVUSERS.DAT"), databaseBytes(sampleProfiles({"ALPHA", "ZULU"})));
}

TEST(DroppedLine, ADeletionNotYetConfirmedLeavesTheProfile) {
    DoorFiles files(sampleProfiles(Three));
    addSurplusLines();
    ScreenRun screen({"QZMB"});
    screen.type("[D");
    EXPECT_FALSE(screen.run([&] { runDoor(screen.con); }));
    // The profiles are unchanged but the surplus lines are gone: the file was saved, just without
    // the unanswered deletion.
    EXPECT_EQ(readFile("TAVUSERS.DAT"), databaseBytes(sampleProfiles(Three)));
}

TEST(DroppedLine, AHangUpInTheListOrItsSearchSavesTheTable) {
    for (const char* keys : {"L", "Lnobody\r"}) {
        DoorFiles files(sampleProfiles(numberedAliases(20)));
        addSurplusLines();
        ScreenRun screen({"NEWBIE"});
        screen.type(keys);
        EXPECT_FALSE(screen.run([&] { runDoor(screen.con); })) << keys;
        // Twenty profiles and the new caller's make 21, and the first six bytes are exactly that
        // count line.
        EXPECT_EQ(readFile("TAVUSERS.DAT").substr(0, 6), " 21 \r\n") << keys;
    }
}

// Another node deleted ALPHA and made BETA while this visit was open.
TEST(ExitToBbs, AfterAnotherNodesSaveTheMarksCountTheFileWrittenAndTheIndexesFollow) {
    for (const bool lineDropped : {false, true}) {
        SCOPED_TRACE(lineDropped ? "dropped line" : "exit");
        DoorFiles files(sampleProfiles(Three));
        PreparedVisit visit({"ROVER"});
        ASSERT_TRUE(prepareVisit(visit.run));
        DoorRun& run = visit.run;
        ASSERT_EQ(run.state.currentUserIndex, 2);
        run.table[2].occupation = "Sailor";
        run.state.viewedIndex = 3;
        test::replaceFile("TAVUSERS.DAT", databaseBytes(sampleProfiles({"ROVER", "ZULU", "BETA"})));

        if (lineDropped) {
            saveAfterDroppedLine(run);
        } else {
            exitToBbs(run);
            EXPECT_EQ(visit.screen.row(3), "Returning to the BBS . . .");
        }
        std::vector<ProfileRecord> expected = sampleProfiles({"ROVER", "ZULU", "BETA"});
        expected[0].occupation = "Sailor";
        EXPECT_EQ(readFile("TAVUSERS.DAT"), databaseBytes(expected));
        EXPECT_EQ(run.state.currentUserIndex, 1);
        EXPECT_EQ(run.state.viewedIndex, 2);
        EXPECT_EQ(aliasesOf(run.table), (std::vector<std::string>{"ROVER", "ZULU", "BETA"}));
    }
}

}  // namespace
}  // namespace tavoril::test
