// Profile fields, settings and the caller's BBS name holding control bytes
// (every byte from 0 to 31 a line can hold, DEL, tabs, and escape
// sequences that would clear, recolour, retitle or reset the caller's
// terminal), shown on every screen that shows them: the viewer's card, the
// user list, the deletion screen, the edit menu and each editor's
// current-value line, and the questionnaire's screens. Not one of those
// bytes reaches the terminal raw: in everything the programs send, each
// ESC opens a sequence of the renderer's own and no other byte below 32
// but CR, LF and BS (nor DEL) appears.

#include <gtest/gtest.h>

#include <algorithm>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"
#include "stray_controls.hpp"

namespace tavoril::test {
namespace {

// Field number `field` of a hostile profile: its share of the control
// bytes (CR, LF and Ctrl-Z end a line or a file, so no line holds them)
// between escape sequences.
std::string planted(int field) {
    std::string value = "F" + std::to_string(field) + "\x1b[2J\x1b[31m";
    for (int b = 0; b < 32; ++b)
        if (b % 9 == field % 9 && b != '\r' && b != '\n' && b != 26) value += static_cast<char>(b);
    value += "\x1b]0;owned\x07\x7f\t\x1b[H\x1b"
             "c!";
    return value;
}

Profile hostileProfile() {
    Profile p;
    int field = 0;
    for (std::string* value : {&p.alias, &p.realName, &p.birthday, &p.gender, &p.education, &p.email,
                               &p.webAddress, &p.occupation})
        *value = planted(field++);
    for (std::string& line : p.description) line = planted(field++);
    return p;
}

// Keys, the text that shows their screen, and a planted value's stand-in
// that screen must hold too ("F0 [2J [31m": each control byte a blank).
struct Shown {
    std::string keys;
    std::string shows;
    std::string planted{};
};

// Runs the program through the screens, sends the last keys, and gives
// every byte it sent.
std::string tour(const std::string& program, const std::string& alias, const std::filesystem::path& folder,
                 const std::vector<Shown>& screens, Figures& figures, const std::string& lastKeys = "") {
    PtySession session(program, {alias}, folder);
    for (const Shown& screen : screens) {
        session.send(screen.keys);
        EXPECT_TRUE(session.waitForText(screen.shows)) << "waiting for: " << screen.shows << "\n"
                                                       << session.screenText();
        if (!screen.planted.empty()) {
            EXPECT_GE(session.rowWith(screen.planted), 0) << screen.planted << "\n" << session.screenText();
        }
        ++figures["screens"];
    }
    session.send(lastKeys);
    EXPECT_EQ(session.waitExit(), 0) << session.screenText();
    ++figures["runs"];
    figures["bytes_sent"] += static_cast<long>(session.output().size());
    return session.output();
}

void expectNothingRaw(const std::string& output, Figures& figures) {
    const std::string stray = strayControls(output);
    if (!stray.empty()) ++figures["raw_control_bytes"];
    EXPECT_EQ(stray, "");
}

Figures controlFigures(const char* test) {
    return Figures(test, {"runs", "faults", "raw_control_bytes", "screens", "bytes_sent"});
}

TEST(ControlBytes, StoredProfilesReachTheSysopsScreensOnlyAsStandIns) {
    Figures figures = controlFigures("control_bytes_sysop");
    const Profile hostile = hostileProfile();
    DoorFolder data({hostile});
    figures["faults"] = 18;  // hostile fields

    const std::string output =
        tour("tavoril", "QZMB", data.path(),
             {
                 {"", "View Profiles", "Occupation: F7 [2J [31m"},
                 {"L", "Which user to view", "F1 [2J [31m"},
                 {"\r", "View Profiles", "User: F0 [2J [31m"},
                 {"D", "ABSOLUTELY SURE", "Real Name: F1 [2J"},
                 {"N\r", "View Profiles"},
                 {"\r", "Which option", "[8] Occupation: F7 [2J"},
                 {"1", "What should the new alias be", "Your current alias is F0 [2J"},
                 {"\r", "Is this correct?", "the new alias F0 [2J"},
                 {"Y\r", "Which option"},
                 {"3", "Do you wish to change this information", "listed as F5 [2J"},
                 {"N\r", "Which option"},
                 {"4", "Do you wish to change this information", "listed at F6 [2J"},
                 {"N\r", "Which option"},
                 {"5", "Your birthday is currently listed as", "listed as F2 [2J"},
                 {"Y\r", "Which option"},
                 {"7", "Do you wish to change this information", "F4 [2J"},
                 {"N\r", "Which option"},
                 {"8", "Do you wish to change this information", "F7 [2J"},
                 {"N\r", "Which option"},
                 {"9", "Which line do you wish to change", "F17 [2J"},
                 {"0\r", "Which option"},
                 {"6", "Are you MALE", "listed as F3 [2J"},
                 {"M\r", "You are Male."},
                 {"Y\r", "Which option"},
                 {"2", "Do you wish for the user's real name to be displayed", "F1 [2J [31m"},
                 {"N\r", "Which option"},
                 {"\x1b", "View Profiles"},
                 {"X", "Returning to the BBS"},
             },
             figures);
    expectNothingRaw(output, figures);
    // Shown as stand-ins, stored as they were, but for the NUL, which no
    // line of a data file may hold: it is stored as a blank.
    Profile kept = hostile;
    for (std::string* value : {&kept.alias, &kept.realName, &kept.birthday, &kept.gender, &kept.education,
                               &kept.email, &kept.webAddress, &kept.occupation})
        std::replace(value->begin(), value->end(), '\0', ' ');
    for (std::string& line : kept.description) std::replace(line.begin(), line.end(), '\0', ' ');
    kept.gender = "Male";
    kept.realName = "< CONFIDENTIAL >";
    EXPECT_EQ(data.database(), database({kept}));
}

// The settings a new caller's record starts from, and the name his BBS
// gives him, all hostile.
void plantSettingsAndBbsName(const DoorFolder& data) {
    std::string config = configFor((data.path() / "DOOR.SYS").string());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < config.size();) {
        const std::size_t end = config.find("\r\n", at);
        lines.push_back(config.substr(at, end - at));
        at = end + 2;
    }
    for (std::size_t line = 1; line <= 5; ++line) lines[line] = planted(static_cast<int>(line));
    std::string planted9;
    for (const std::string& line : lines) planted9 += line + "\r\n";
    writeFile(data.path() / "TAVORIL.CFG", planted9);

    std::string drop = readFile(data.path() / "DOOR.SYS");
    std::size_t lineStart = 0;
    for (int line = 1; line < 10; ++line) lineStart = drop.find("\r\n", lineStart) + 2;
    drop.replace(lineStart, drop.find("\r\n", lineStart) - lineStart, planted(9));
    writeFile(data.path() / "DOOR.SYS", drop);
}

TEST(ControlBytes, HostileSettingsAndBbsNameReachTheCallersScreensOnlyAsStandIns) {
    Figures figures = controlFigures("control_bytes_caller");
    DoorFolder data({Profile{.alias = "ALPHA"}});
    plantSettingsAndBbsName(data);
    figures["faults"] = 6;  // hostile settings and the BBS name

    expectNothingRaw(tour("tavoril", "NEWBIE", data.path(),
                          {
                              {"", "View Profiles", "Birthday: F1 [2J"},
                              {"\r", "Which option", "[7] Education: F3 [2J"},
                              {"2", "Do you wish for your real name to be displayed"},
                              {"Y\r", "Which option", "[2] Real Name: F9 [2J"},
                              {"5", "Your birthday is currently listed as", "listed as F1 [2J"},
                              {"Y\r", "Which option"},
                              {"7", "Do you wish to change this information", "F3 [2J"},
                              {"N\r", "Which option"},
                              {"8", "Do you wish to change this information", "F4 [2J"},
                              {"N\r", "Which option"},
                              {"\x1b", "View Profiles"},
                              {"L", "Which user to view", "F9 [2J"},
                              {"\r", "View Profiles"},
                              {"X", "Returning to the BBS"},
                          },
                          figures),
                     figures);

    // The questionnaire, keeping the hostile education and occupation by
    // empty answers so that its confirmations and review show them.
    data.setDatabase(database({Profile{.alias = "ALPHA"}}));
    std::vector<Shown> screens;
    for (const Step& step : questionnaire().steps) {
        if (step.shows == "Your education level is:") {
            screens.push_back({"\r", step.shows, "F3 [2J"});
        } else if (step.shows == "Your occupation is:") {
            screens.push_back({"\r", step.shows, "F4 [2J"});
        } else {
            screens.push_back({step.keys, step.shows});
        }
    }
    // The review, before the closing screen.
    screens[screens.size() - 2].planted = "Real Name: F9 [2J";
    expectNothingRaw(tour("tavjoin", "ROVER", data.path(), screens, figures, "\r"), figures);
}

}  // namespace
}  // namespace tavoril::test
