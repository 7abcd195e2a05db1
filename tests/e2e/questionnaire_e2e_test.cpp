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
        writeFile(database(), " 2 \r\n" + StoredProfiles);
    }

    std::filesystem::path database() const { return folder.path() / "TAVUSERS.DAT"; }

    // Waits for the question, then answers it.
    static void answer(PtySession& join, const std::string& question, const std::string& keys) {
        ASSERT_TRUE(join.waitForText(question)) << "waiting for: " << question << "\n"
                                                << join.screenText();
        join.send(keys);
    }

    TempDir folder;
};

TEST_F(QuestionnaireEndToEnd, ANewCallerIsRegisteredAndTheDoorThenFindsHim) {
    {
        PtySession join("tavjoin", {"ROVER"}, folder.path());
        ASSERT_TRUE(join.waitForText("Do you wish for your real name to be displayed (Y/N)?"))
            << join.screenText();
        EXPECT_EQ(join.row(0), "Tavoril 1.0 -- Create a New Profile");
        // The two tabs of the welcome line take one cell each, as blanks.
        EXPECT_EQ(join.row(2), std::string(13, ' ') + "Thanks for calling!");
        EXPECT_EQ(join.colorAt(2, 13), 15);
        join.send("y\r");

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
        // Ten lines typed ahead in one go, as a fast typist's client sends them.
        ASSERT_NO_FATAL_FAILURE(
            answer(join, "You now have ten lines to tell us about yourself.",
                   "Kites and old radios.\r\r\r\r\r\r\r\r\rLine ten.\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Your new description will read:", "y\r"));
        ASSERT_NO_FATAL_FAILURE(answer(join, "Which line do you wish to change", "0\r"));

        ASSERT_TRUE(join.waitForText("Which option (X or <ESC> to end)?")) << join.screenText();
        EXPECT_EQ(join.row(0), "Tavoril 1.0 -- Profile Edit");
        EXPECT_EQ(join.row(2), "[1] User: ROVER");
        EXPECT_EQ(join.row(3), "[2] Real Name: John Smith");
        join.send("c");
        join.send("X");

        ASSERT_TRUE(join.waitForText("Press <ENTER> to continue.")) << join.screenText();
        EXPECT_EQ(join.row(0), "Tavoril (1.0)");
        EXPECT_EQ(join.row(3), "Thanks for your help.  Your profile is now registered with the BBS.");
        EXPECT_EQ(join.row(8), "Thanks again, and enjoy your visit!");
        // The file is complete before the last key.
        EXPECT_EQ(readFile(database()), " 3 \r\n" + StoredProfiles + RoverProfile);
        join.send("\r");
        EXPECT_EQ(join.waitExit(), 0);
    }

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
