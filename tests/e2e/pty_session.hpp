#pragma once
// A built program run the way a BBS runs a door: in a pseudo-terminal of
// 80x25, handed over cooked (ICANON, ECHO, ISIG, ICRNL, OPOST, ONLCR, as
// the hosts leave it), with an empty environment but TERM=ansi, in a
// folder of the test's choosing. Everything the program sends is read into
// a real terminal emulator (libvterm), so a test checks the screen the
// caller would see, row by row and colour by colour.
//
//     TempDir folder;
//     PtySession door("tavoril", {"ROVER"}, folder.path());
//     ASSERT_TRUE(door.waitForText("Press <ENTER>")) << door.screenText();
//     door.send("\r");
//     EXPECT_EQ(door.row(0), "Tavoril 1.0a");
//     door.hangUp();
//     EXPECT_EQ(door.waitExit(), 0);
//
// Waits take a time limit only so that a broken program fails the test
// instead of hanging it; nothing is timed. A program still running when the
// session ends is killed.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vterm_screen.hpp"

namespace tavoril::test {

class PtySession {
public:
    static constexpr std::chrono::milliseconds Patience{10'000};

    // Starts TAVORIL_BIN_DIR/<program> with the arguments, in `folder`.
    PtySession(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Bytes as the caller's client sends them (Enter is "\r").
    void send(std::string_view bytes);

    // Reads the program's output until the text shows anywhere on the
    // screen; false if it has not after `patience`.
    bool waitForText(std::string_view text, std::chrono::milliseconds patience = Patience);

    // The screen as it stands after what has been read so far (rows from 0,
    // trailing blanks removed; colours as PC colour numbers, -1 for the
    // terminal's default).
    std::string row(int r) const { return screen_.row(r); }
    int colorAt(int r, int c) const { return screen_.colorAt(r, c); }
    int cursorRow() const { return screen_.cursorRow(); }
    int cursorColumn() const { return screen_.cursorColumn(); }
    // Every row, numbered, for a failure message.
    std::string screenText() const;
    // Every byte the program has sent.
    const std::string& output() const { return output_; }

    // The caller hangs up as most hosts tell it: one SIGHUP.
    void hangUp();
    // The line drops as other hosts do it: the pty's master side is closed.
    void dropLine();

    // Waits for the program to end, reading its output meanwhile. Gives the
    // exit status, -n when signal n ended it, nothing if it still runs.
    std::optional<int> waitExit(std::chrono::milliseconds patience = Patience);

    // The pty's modes as the program has them now (or left them).
    termios modes() const;

private:
    // Reads what comes within `wait`: the number of bytes, -1 when the
    // line is closed.
    int pump(std::chrono::milliseconds wait);
    // True once the program has ended (its status then kept).
    bool ended();

    VtermScreen screen_;
    std::string output_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the modes stay readable after the end
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tavoril::test
