// Drives the built programs through the screens the README shows, on the
// demo data, in a pseudo-terminal as a BBS runs them, and writes each
// screen as a code page 437 ANSI file for scripts/screenshots.sh. Every
// file is what a terminal emulator (libvterm) shows from the programs' own
// bytes, cell by cell, so the pictures never drift from the programs.
//
//     tavoril_screens OUTPUT-FOLDER

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_session.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {
namespace {

// PC colour order to ANSI order: blue 1 is 34, red 4 is 31.
constexpr int AnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string sgr(int color) {
    std::string out = "\x1b[0";
    if (color & 8) out += ";1";
    if (color & 16) out += ";5";
    return out + ";3" + std::to_string(AnsiHue[color & 7]) + ";40m";
}

// The whole screen, all 25 rows, as ANSI: blanks as they stand, a colour
// sequence wherever a visible character needs another colour.
std::string screenAsAnsi(const PtySession& session) {
    std::string out = "\x1b[0m";
    int current = -2;
    for (int r = 0; r < VtermScreen::Rows; ++r) {
        std::string row = session.row(r);
        if (row.empty() && r == VtermScreen::Rows - 1) row.assign(1, ' ');  // keeps the last row
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            // Cells never coloured show in the terminal's default, grey.
            const int color = session.colorAt(r, c) < 0 ? 7 : session.colorAt(r, c);
            if (row[static_cast<std::size_t>(c)] != ' ' && color != current) {
                out += sgr(color);
                current = color;
            }
            out += row[static_cast<std::size_t>(c)];
        }
        // A full row wraps by itself.
        if (r + 1 < VtermScreen::Rows && row.size() < VtermScreen::Columns) out += "\r\n";
    }
    return out;
}

void wait(PtySession& session, const std::string& text) {
    if (!session.waitForText(text)) throw std::runtime_error("never showed \"" + text + "\":\n" + session.screenText());
}

void save(const PtySession& session, const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary) << screenAsAnsi(session);
    std::cout << file.string() << "\n";
}

// The demo folder, its drop-file path pointed into it, as scripts/demo.sh
// makes it.
void makeDemoFolder(const std::filesystem::path& folder) {
    const std::filesystem::path demo = std::filesystem::path(TAVORIL_SOURCE_DIR) / "scripts" / "demo-files";
    for (const auto& entry : std::filesystem::directory_iterator(demo))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    const std::string config = readFile(demo / "TAVORIL.CFG");
    std::filesystem::remove(folder / "TAVORIL.CFG");
    writeFile(folder / "TAVORIL.CFG", (folder / "DOOR.SYS").string() + config.substr(config.find("\r\n")));
}

void captureDoor(const std::filesystem::path& data, const std::filesystem::path& out) {
    PtySession door("tavoril", {"ROVER"}, data);
    wait(door, "View Profiles");
    save(door, out / "viewer.ans");
    door.send("\r");
    wait(door, "Which option");
    save(door, out / "edit-menu.ans");
    door.send("5n\r5\r5\r71\r");
    wait(door, "You were born on May 5, 1971.");
    // The confirmation's question stands two rows under it.
    if (!door.waitUntil([&] { return door.row(door.rowWith("You were born") + 2).starts_with("Is this correct"); }))
        throw std::runtime_error("no confirmation:\n" + door.screenText());
    save(door, out / "birthday-editor.ans");
    door.send("y\rXX");
    if (door.waitExit() != 0) throw std::runtime_error("the door did not end cleanly");
}

void captureQuestionnaire(const std::filesystem::path& data, const std::filesystem::path& out) {
    PtySession join("tavjoin", {"NEWBIE"}, data);
    wait(join, "Do you wish for your real name to be displayed");
    save(join, out / "questionnaire-welcome.ans");
}

// The configuration editor reads no drop file: its first line is set to a
// path like a SYSOP's, so the picture does not change with the folder.
void captureConfigEditor(const std::filesystem::path& data, const std::filesystem::path& out) {
    const std::string config = readFile(data / "TAVORIL.CFG");
    writeFile(data / "TAVORIL.CFG", "/srv/bbs/node1/DOOR.SYS" + config.substr(config.find("\r\n")));
    PtySession admin("tavoril", {"/CONFIG"}, data);
    wait(admin, "Enter the SYSOP password:");
    admin.send("QZMB\r");  // the demo folder's
    wait(admin, "Which option");
    save(admin, out / "config-editor.ans");
}

}  // namespace
}  // namespace tavoril::test

int main(int argc, char** argv) {
    using namespace tavoril::test;
    // An option (a test runner's --gtest_list_tests) is no folder to fill.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: tavoril_screens OUTPUT-FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path out = std::filesystem::absolute(argv[1]);
        std::filesystem::create_directories(out);
        TempDir data;
        makeDemoFolder(data.path());
        captureDoor(data.path(), out);
        captureQuestionnaire(data.path(), out);
        captureConfigEditor(data.path(), out);
    } catch (const std::exception& e) {
        std::cerr << "tavoril_screens: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
