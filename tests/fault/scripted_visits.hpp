#pragma once
// A caller's visit to the door and a new caller's questionnaire, written as
// steps: the keys he sends, what the screen shows once the program has
// taken them, and what TAVUSERS.DAT must hold if the line drops right
// then (what he has confirmed so far, or for the questionnaire nothing
// until its save).

#include <string>
#include <vector>

#include "host_fixtures.hpp"

namespace tavoril::test {

struct Step {
    std::string keys;
    std::string shows;
    std::string database;
};

struct Script {
    std::string program;
    std::string alias;
    std::string initialDatabase;
    std::vector<Step> steps;
    // The program ends by itself once its last step has shown.
    bool endsAfterLastStep = false;
};

// ROVER changes his occupation and his e-mail address, confirming each,
// with unconfirmed typing before every confirmation, then looks at ALPHA
// and leaves.
inline Script doorVisit() {
    const Profile alpha{.alias = "ALPHA", .occupation = "Pilot"};
    Profile rover{.alias = "ROVER", .occupation = "Truck driver"};
    const std::string stored = database({alpha, rover});
    rover.occupation = "Sailor";
    const std::string sailor = database({alpha, rover});
    rover.email = "rover@example.org";
    const std::string withEmail = database({alpha, rover});
    return {"tavoril", "ROVER", stored,
            {
                {"", "View Profiles", stored},
                {"\r", "Which option", stored},
                {"8", "Do you wish to change this information", stored},
                {"Y\r", "What is your current occupation?", stored},
                {"Sail", "occupation? Sail", stored},
                {"or\r", "Is this correct?", stored},
                {"Y\r", "[8] Occupation: Sailor", sailor},
                {"3", "Do you wish to change this information", sailor},
                {"Y\r", "Do you currently have an internet email address", sailor},
                {"Y\r", "What should the new email address be?", sailor},
                {"rover@example.org\r", "as your email address.", sailor},
                {"Y\r", "[3] Email Address: rover@example.org", withEmail},
                {"\x1b", "View Profiles", withEmail},
                {"]", "User: ALPHA", withEmail},
                {"X", "Returning to the BBS", withEmail},
            },
            true};
}

// The profile the questionnaire below stores for a caller whose BBS name
// is John Smith.
inline Profile answeredQuestionnaire(const std::string& alias) {
    return {.alias = alias,
            .realName = "John Smith",
            .birthday = "May 5, 1971",
            .gender = "Male",
            .education = "Some College",
            .email = "rover@example.org",
            .occupation = "Welder",
            .description = {"Kites and old radios.", "", "", "", "", "", "", "", "", "Line ten."}};
}

// ROVER, whose BBS name is John Smith, answers the whole questionnaire; his
// profile is stored when he leaves the review, before the last screen.
inline Script questionnaire() {
    const Profile alpha{.alias = "ALPHA", .occupation = "Pilot"};
    const std::string stored = database({alpha});
    const Profile rover = answeredQuestionnaire("ROVER");
    const std::string registered = database({alpha, rover});
    return {"tavjoin", "ROVER", stored,
            {
                {"", "Do you wish for your real name to be displayed (Y/N)?", stored},
                {"y\r", "Do you currently have an internet email address (Y/N)?", stored},
                {"y\r", "What is your email address?", stored},
                {"rover@example.org\r", "as your email address.", stored},
                {"y\r", "Do you currently have a web site on the Internet (Y/N)?", stored},
                {"n\r", "In what month were you born (1 = January, 2 = February, etc.)?", stored},
                {"5\r", "On what day of the month were you born?", stored},
                {"5\r", "In what YEAR were you born?", stored},
                {"71\r", "You were born on May 5, 1971.", stored},
                {"y\r", "Are you MALE, FEMALE, or UNDISCLOSED?", stored},
                {"m\r", "You are Male.", stored},
                {"y\r", "College; Bachelor of Science Degree; Pursuing Doctorate)?", stored},
                {"Some College\r", "Your education level is:", stored},
                {"y\r", "What is your current occupation?", stored},
                {"Welder\r", "Your occupation is:", stored},
                {"y\r", "You now have ten lines to tell us about yourself.", stored},
                {"Kites and old radios.\r\r\r\r\r\r\r\r\rLine ten.\r", "Your new description will read:", stored},
                {"y\r", "Which line do you wish to change", stored},
                {"0\r", "Which option (X or <ESC> to end)?", stored},
                {"X", "Press <ENTER> to continue.", registered},
            }};
}

}  // namespace tavoril::test
