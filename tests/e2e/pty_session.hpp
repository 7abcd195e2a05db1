#pragma once
// A built program run the way a BBS runs a door: in a pseudo-terminal of
// 80x25, handed over cooked (ICANON, ECHO, ISIG, ICRNL, OPOST, ONLCR, as
// the hosts leave it), with an empty environment but for the TERM a host
// sets (the board's own, or xterm), in a folder of the test's choosing.
// Everything the program sends is read into a real terminal emulator
// (libvterm), so a test checks the screen the caller would see, row by row
// and colour by colour; as code page 437, or as UTF-8 when the environment
// holds TAVORIL_UTF8=1.
//
//     TempDir folder;
//     PtySession door("tavoril", {"ROVER"}, folder.path());
//     ASSERT_TRUE(door.waitForText("Press <ENTER>")) << door.screenText();
//     door.send("\r");
//     EXPECT_TRUE(door.rowShows(0, {{14, "Tavoril 1.0a"}}));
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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "row_shows.hpp"
#include "telnet_client.hpp"
#include "vterm_screen.hpp"

namespace tavoril::test {

// How the program reaches the caller: on the pty, or on his own socket as a
// board that hands a door the connection does it (a loopback TCP
// connection, its program end inherited as descriptor CallersSocket, the
// pty still the program's standard input, output and error), spoken to in
// telnet by a TelnetClient; or on such a socket that is the board's relay
// of his line (Synchronet's socket doors), which carries the bytes as they
// are, the board doing telnet with the caller itself.
enum class CallerLine { Pty, Socket, Relay };
inline constexpr int CallersSocket = 7;

// How a host's hang-up went: the signals it had to send, in order, and how
// the program ended (exit status, or -n for signal n).
struct HostHangUp {
    std::vector<int> signalsSent;
    std::optional<int> status;
};

class PtySession {
public:
    static constexpr std::chrono::milliseconds Patience{10'000};
    // What a host allows between its signals on a hang-up.
    static constexpr std::chrono::milliseconds HostGrace{5'000};

    // Starts TAVORIL_BIN_DIR/<program> (or `program` itself when it is a
    // path) with the arguments, in `folder`, with `environment` only.
    PtySession(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder,
               const std::vector<std::string>& environment = {"TERM=xterm"},
               CallerLine callerLine = CallerLine::Pty, TelnetClient::Agrees agrees = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Bytes as the caller's client sends them (Enter is "\r"); on the
    // socket as its telnet client encodes them, on a relay as they are.
    void send(std::string_view bytes);
    // Bytes on the line as they are, telnet commands and all.
    void sendRaw(std::string_view bytes);

    // Reads the program's output until the text shows anywhere on the
    // screen; false if it has not after `patience`.
    bool waitForText(std::string_view text, std::chrono::milliseconds patience = Patience);
    // Reads the program's output until `done` holds for the screen.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = Patience);

    // The screen as it stands after what has been read so far (rows from 0,
    // trailing blanks removed; colours as PC colour numbers, -1 for the
    // terminal's default).
    std::string row(int r) const { return screen_.row(r); }
    int colorAt(int r, int c) const { return screen_.colorAt(r, c); }
    int cursorRow() const { return screen_.cursorRow(); }
    int cursorColumn() const { return screen_.cursorColumn(); }
    // The row holds exactly these pieces, in these colours (row_shows.hpp).
    testing::AssertionResult rowShows(int r, const std::vector<Piece>& pieces) const {
        return test::rowShows(*this, r, pieces);
    }
    testing::AssertionResult runShows(int r, int column, const std::vector<Piece>& pieces) const {
        return test::runShows(*this, r, column, pieces);
    }
    // The first row holding the text, -1 if none does.
    int rowWith(std::string_view text) const;
    // Every row, numbered, for a failure message.
    std::string screenText() const { return test::screenText(*this); }
    // Every byte the program has sent to the caller (on the socket, less
    // the telnet protocol).
    const std::string& output() const { return output_; }
    // On the socket: what the program wrote to the pty, which should be
    // nothing, and the caller's telnet client.
    const std::string& ptyOutput() const { return ptyOutput_; }
    const TelnetClient& telnet() const { return telnet_; }

    // The caller hangs up as most hosts tell it: one SIGHUP; on the socket,
    // where no signal comes, the connection closes.
    void hangUp();
    // The hang-up of the strictest host: SIGHUP, then SIGTERM after the
    // grace, then SIGKILL after another; each only if the program still runs.
    HostHangUp hangUpAsHost();
    // A host that ends the door with SIGTERM alone.
    void terminate();
    // The program dies at once, as in a crash or a power cut: SIGKILL.
    void crash();
    // The line drops as other hosts do it: the pty's master side is closed;
    // on the socket, the connection is reset.
    void dropLine();
    // The caller's client stops reading: the line's output is filled to the
    // brim (with NULs, which no terminal shows), so the program's next write
    // waits until a wait of this session reads again.
    void fillOutput();

    // Waits for the program to end, reading its output meanwhile. Gives the
    // exit status, -n when signal n ended it, nothing if it still runs.
    std::optional<int> waitExit(std::chrono::milliseconds patience = Patience);

    // The pty's modes as the program has them now (or left them).
    termios modes() const;

    // The program's process id, to look at it from outside as a local user
    // would (/proc/<pid>/...).
    pid_t pid() const { return pid_; }

private:
    // Reads what comes within `wait`: the number of bytes, -1 when the
    // line is closed.
    int pump(std::chrono::milliseconds wait);
    int pumpSocket(std::chrono::milliseconds wait);
    void writeAll(int fd, std::string_view bytes);
    // True once the program has ended (its status then kept).
    bool ended();

    VtermScreen screen_;
    std::string output_;
    std::string ptyOutput_;
    TelnetClient telnet_;
    int client_ = -1;  // the caller's end of his socket
    bool onSocket_ = false;
    bool relayed_ = false;  // the socket carries bytes, not telnet
    int master_ = -1;
    int slave_ = -1;  // kept open so the modes stay readable after the end
    void sendSignal(int sig);

    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tavoril::test
