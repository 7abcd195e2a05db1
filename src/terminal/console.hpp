#pragma once
// The caller's console: coloured text on an 80x25 screen, line input with
// simple editing, single keys. Every screen of both programs goes through
// this class; it keeps the screen model, renders it on the wire and decodes
// the keys.
//
// Output is worked out and sent when the program is about to wait for a
// key with none typed ahead, so a screen goes out in one piece. When the line is dead the wait for a key that
// finds out throws CallerGone; output after that is dropped and every
// further wait throws it again, so nothing can loop on a dead line.
//
// The waits also keep the caller's limits (caller_clock): a notice due
// goes on the bottom row over the screen and stays until the next key,
// and a limit reached throws LimitReached.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/caller_clock.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/screen_model.hpp"
#include "terminal/terminal.hpp"
#include "terminal/wire_renderer.hpp"

namespace tavoril {

// Colour numbers as the PC text attribute: 0..15, +16 blinks.
namespace color {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
              LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15, Blink = 16;
}

// The year of a "MM-DD-YYYY" date: its last four characters read as a number.
float yearOfDate(std::string_view date);

// The program's arguments as one command tail: joined by single blanks,
// CR, LF and Ctrl-Z as blanks, leading blanks removed.
std::string commandTail(const std::vector<std::string>& arguments);

class Console {
public:
    // `date` is "MM-DD-YYYY"; `arguments` are the program's arguments after
    // its name; `encoding` is how the caller's terminal takes characters,
    // and with UTF-8 how its keys come too (else the bytes themselves tell
    // a UTF-8 character from code page 437 ones).
    Console(Terminal& terminal, std::string date, std::vector<std::string> arguments,
            WireEncoding encoding = WireEncoding::Cp437);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void setColor(int n);
    int color() const { return color_; }

    // Fit rule: a text of at most 80 characters that does not fit in the
    // rest of the line starts on the next line; a longer one wraps.
    void print(std::string_view text);
    void newLine();
    void clearScreen();
    // ". ", a mark of progress while the caller waits for work on the
    // files: sent at once, or with the next screen where marks come by the
    // thousand and a send for each would slow the work itself.
    enum class MarkSent { AtOnce, WithScreen };
    void progressMark(MarkSent sent = MarkSent::AtOnce);

    // A typed line: printable keys appended and echoed, Backspace or Left
    // deletes the last one, Escape erases the line, Enter ends it; at most
    // 255 characters. The prompt is written as it is, without the fit rule.
    std::string lineInput(std::string_view prompt);
    // The same, echoing one asterisk per character: for passwords.
    std::string secretInput(std::string_view prompt);
    float readNumberInput(std::string_view prompt);

    // The next key. With none waiting it blocks until input, a signal or
    // the end of an ESC wait, and gives no key when that brought none.
    Key pollKey();

    const std::string& date() const { return date_; }
    // The arguments as commandTail gives them.
    std::string readCommandTail() const { return commandTail(arguments_); }

    // The caller's limits, counted on the terminal's clock from the
    // console's start. Without them a wait lasts until a key comes.
    void keepTimeLeft(Clock::duration left) { clock_.keepTimeLeft(left); }
    void keepIdleLimit(Clock::duration limit) { clock_.keepIdleLimit(limit); }
    // A notice on the bottom row, as the limits show theirs.
    void showNotice(const CallerNotice& notice);

    // How many rows the caller's terminal has, from whatever knows them:
    // the board's drop file, the terminal's answer to askCallerRows, the
    // line's own word on its window. The screens stay 80x25; on fewer rows
    // the notices go on the terminal's bottom row, so no screen that fits
    // it loses its top row (WireRenderer::setTerminalRows).
    void setCallerRows(int rows);
    // Asks the terminal how many rows it has, with the first screen, unless
    // they are known by then: a move to the bottom right and a cursor
    // position report, sent before the screen's clear and never waited
    // for. The answer is no key; whenever it comes it goes to
    // setCallerRows, and a terminal that never answers costs nothing.
    void askCallerRows() { renderer_.askRowsWithFirstClear(); }
    // The character set the board says the caller's terminal takes: the
    // screens go out in it and the keys are taken in it, no longer judged
    // by their bytes. A console made for UTF-8 (the SYSOP's mode) keeps it.
    void useCallerEncoding(WireEncoding encoding);

    const ScreenModel& screen() const { return screen_; }
    // Sends what changed on the screen since the last flush: before work
    // that keeps the caller waiting.
    void flush();
    // Sends the rest and gives the terminal its own colours and autowrap
    // back, once; the destructor does it too. Nothing is shown after it.
    void end() { renderer_.end(); }

private:
    std::string readLine(std::string_view prompt, bool masked);
    void putByte(unsigned char ch);
    // What the terminal brings within the timeout, fed to the decoder.
    void readKeys(std::optional<Clock::duration> timeout);
    // How long a wait for a key may last: to the end of an ESC wait or to
    // the caller clock's next moment, whichever comes first.
    std::optional<Clock::duration> waitTimeout();
    void keepToTheClock();
    void lineDead();
    // The terminal answered the question of askCallerRows.
    void takeRowsAnswer(int rows);

    Terminal& terminal_;
    std::string date_;
    std::vector<std::string> arguments_;
    ScreenModel screen_;
    WireRenderer renderer_;
    KeyDecoder keys_;
    CallerClock clock_;
    int color_ = color::LightGrey;
    bool gone_ = false;
    bool sysopUtf8_;
    bool rowsAnswered_ = false;
};

}  // namespace tavoril
