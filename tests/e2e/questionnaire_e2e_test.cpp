// The built tavjoin as a BBS runs it at logon: a new caller answered through
// the whole questionnaire, then the door finding his profile by his alias,
// then tavjoin again ending silently.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

// The drop file is named without a folder, which works because every session here starts in the
// test's own folder, where SetUp puts DOOR.SYS.
const std::string Config = crlfLines({"DOOR.SYS", "< UNDISCLOSED >", "< UNDISCLOSED >",
                                      "High School Graduate", " ", "SYSOP", "QZMB", "NO", ""});

// Two callers who filled in the questionnaire before.
const std::string StoredProfiles =
    crlfLines({"ALPHA", "< CONFIDENTIAL >", "June 1, 1980", "Female", "High School Graduate",
               "< NONE >", "< NONE >", "Pilot", "Flies small planes.", " ", " ", " ", " ", " ",
               " ", " ", " ", " ",
               "BRAVO", "Bea Bravo", "< UNDISCLOSED >", "< UNDISCLOSED >", "Some College",
               "bea@example.org", "< NONE >", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ",
               " "});

// What the answers below make of ROVER, whose BBS name is John Smith.
const std::string RoverProfile =
    crlfLines({"ROVER", "John Smith", "May 5, 1971", "Male", "Some College",
               "rover@example.org", "< NONE >", "Welder", "Kites and old radios.", "", "", "",
               "", "", "", "", "", "Line ten."});

class QuestionnaireEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(TAVORIL_DROPFILES_DIR) + "/enigma-user.sys",
                                   folder.path() / "DOOR.SYS");
        writeFile(folder.path() / "TAVORIL.CFG", Config);
        // The count in the first line has to agree with the records after it: 36 lines at 18 a
        // profile make 2.
        writeFile(database(), " 2 \r\n" + StoredProfiles);
    }

    std::filesystem::path database() const { return folder.path() / "TAVUSERS.DAT"; }

    // Waits for the question, then answers it.
    static void answer(PtySession& join, const std::string& question, const std::string& keys) {
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test too. The text is looked for within single rows of the whole screen, so
        // it must not run over a row's end, nor still be showing from an earlier question, or the
        // keys would go out too soon.
        ASSERT_TRUE(join.waitForText(question)) << "waiting for: " << question << "\n"
                                                << join.screenText();
        join.send(keys);
    }

    static void expectWelcome(const PtySession& join) {
        EXPECT_TRUE(join.rowShows(0, {{14, "Tavoril "}, {15, "1.0"}, {2, " -- "}, {14, "Create a New Profile"}}));
        EXPECT_TRUE(join.rowShows(1, {{4, std::string(77, '-')}}));
        // The two tabs of the welcome line take one cell each, as blanks.
        EXPECT_TRUE(join.rowShows(2, {{15, std::string(13, ' ') + "Thanks for calling!"}}));
        EXPECT_TRUE(join.rowShows(3, {{2, "This BBS maintains a database of user profiles to allow users to share"}}));
        EXPECT_TRUE(join.rowShows(11, {{2, "<CONFIDENTIAL> for security reasons."}}));
        EXPECT_TRUE(join.rowShows(13, {{2, "Thanks for your cooperation!"}}));
        EXPECT_TRUE(join.rowShows(16, {{15, "Do you wish for your real name to be displayed ("}, {10, "Y"},
                                       {15, "/"}, {10, "N"}, {15, ")?"}}));
    }

    // From the e-mail address to the occupation, each confirmed.
    static void answerTheOneLineFields(PtySession& join) {
        ASSERT_NO_FATAL_FAILURE(
            answer(join, "Do you currently have an internet email address (Y/N)?", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "What is your email address?", "rover@example.org\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "as your email address.", "y\r"));
        ASSERT_NO_FATAL_FAILURE(
            answer(join, "Do you currently have a web site on the Internet (Y/N)?", "n\r"));
        ASSERT_NO_FATAL_FAILURE(
            answer(join, "In what month were you born (1 = January, 2 = February, etc.)?", "5\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "On what day of the month were you born?", "5\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "In what YEAR were you born?", "71\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "You were born on May 5, 1971.", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Are you MALE, FEMALE, or UNDISCLOSED?", "m\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "You are Male.", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(
            join, "College; Bachelor of Science Degree; Pursuing Doctorate)?", "Some College\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Your education level is:", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "What is your current occupation?", "Welder\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Your occupation is:", "y\r"));
    }

    static void answerTheDescription(PtySession& join) {
        ASSERT_TRUE(join.waitForText("You now have ten lines to tell us about yourself.")) << join.screenText();
        const int press = join.rowWith("You may use up to 65 characters.");
        EXPECT_TRUE(join.rowShows(press, {{10, "You may use up to 65 characters.  Press "}, {15, "<ENTER>"},
                                          {10, " when you are done."}}));
        EXPECT_TRUE(join.rowShows(press + 1, {{4, "Line-----------------------------------------You may type to here--V"}}));
        // Ten lines typed ahead in one go, as a fast typist's client sends them.
        join.send("Kites and old radios.\r\r\r\r\r\r\r\r\rLine ten.\r");
        ASSERT_NO_FATAL_FAILURE(answer(join, "Your new description will read:", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Which line do you wish to change", "0\r"));
    }

    // The review menu, where C creates nothing, then X.
    static void leaveTheReview(PtySession& join) {
        ASSERT_TRUE(join.waitForText("Which option (X or <ESC> to end)?")) << join.screenText();
        EXPECT_TRUE(join.rowShows(0, {{14, "Tavoril "}, {15, "1.0"}, {2, " -- "}, {14, "Profile Edit"}}));
        EXPECT_TRUE(join.rowShows(2, {{14, "["}, {10, "1"}, {14, "] "}, {2, "User: "}, {11, "ROVER"}}));
        EXPECT_TRUE(join.rowShows(3, {{14, "["}, {10, "2"}, {14, "] "}, {2, "Real Name: "}, {11, "John Smith"}}));
        EXPECT_TRUE(join.rowShows(11, {{11, "Kites and old radios."}}));
        EXPECT_TRUE(join.rowShows(22, {{15, "Which option ("}, {10, "X"}, {15, " or "}, {10, "<ESC>"},
                                       {15, " to end)?"}}));
        join.send("c");
        join.send("X");
    }

    void registerRover() {
        PtySession join("tavjoin", {"ROVER"}, folder.path());
        ASSERT_TRUE(join.waitForText("Do you wish for your real name to be displayed (Y/N)?"))
            << join.screenText();
        expectWelcome(join);
        join.send("y\r");
        ASSERT_NO_FATAL_FAILURE(answerTheOneLineFields(join));
        ASSERT_NO_FATAL_FAILURE(answerTheDescription(join));
        ASSERT_NO_FATAL_FAILURE(leaveTheReview(join));

        ASSERT_TRUE(join.waitForText("Press <ENTER> to continue.")) << join.screenText();
        EXPECT_TRUE(join.rowShows(0, {{14, "Tavoril "}, {15, "(1.0)"}}));
        EXPECT_TRUE(join.rowShows(3, {{2, "Thanks for your help.  Your profile is now registered with the BBS."}}));
        EXPECT_TRUE(join.rowShows(8, {{2, "Thanks again, and enjoy your visit!"}}));
        EXPECT_TRUE(join.rowShows(10, {{15, "Press "}, {10, "<ENTER>"}, {15, " to continue."}}));
        // The file is complete before the last key.
        EXPECT_EQ(readFile(database()), " 3 \r\n" + StoredProfiles + RoverProfile);
        join.send("\r");
        EXPECT_EQ(join.waitExit(), 0);
    }

    TempDir folder;
};

TEST_F(QuestionnaireEndToEnd, ANewCallerIsRegisteredAndTheDoorThenFindsHim) {
    ASSERT_NO_FATAL_FAILURE(registerRover());

    {
        PtySession door("tavoril", {"ROVER"}, folder.path());
        ASSERT_TRUE(door.waitForText("User: ROVER")) << door.screenText();
        EXPECT_EQ(door.row(0), "Tavoril 1.0a -- View Profiles");
        EXPECT_EQ(door.row(3), "Real Name: John Smith");
        EXPECT_EQ(door.row(4), "Email Address: rover@example.org");
        EXPECT_EQ(door.row(6), "Birthday: May 5, 1971");
        door.send("X");
        EXPECT_EQ(door.waitExit(), 0);
    }
    // The door found him, so it made no record of its own.
    EXPECT_EQ(readFile(database()), " 3 \r\n" + StoredProfiles + RoverProfile);

    {
        PtySession join("tavjoin", {"ROVER"}, folder.path());
        EXPECT_EQ(join.waitExit(), 0);
        EXPECT_EQ(join.output(), "") << "a known caller sees nothing";
    }
    EXPECT_EQ(readFile(database()), " 3 \r\n" + StoredProfiles + RoverProfile);
}

}  // namespace
}  // namespace tavoril::test
