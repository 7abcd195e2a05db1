#include "terminal/console.hpp"

#include <algorithm>

#include "terminal/caller_gone.hpp"
#include "text/numbers.hpp"
#include "text/storable_text.hpp"

namespace tavoril {

float yearOfDate(std::string_view date) {
    return parseNumber(date.size() > 4 ? date.substr(date.size() - 4) : date);
}

namespace {

constexpr std::size_t LongestLine = 255;

// The notices of the caller's limits are warnings, and blink as the
// screens' other warning does.
constexpr std::uint8_t NoticeColor = color::LightBlue + color::Blink;

}  // namespace

Console::Console(Terminal& terminal, std::string date, std::vector<std::string> arguments,
                 WireEncoding encoding)
    : terminal_(terminal),
      date_(std::move(date)),
      arguments_(std::move(arguments)),
      renderer_(screen_, terminal, encoding),
      keys_(encoding == WireEncoding::Utf8 ? KeyEncoding::Utf8 : KeyEncoding::Judged),
      clock_(terminal.now()),
      sysopUtf8_(encoding == WireEncoding::Utf8) {
    renderer_.turnAutowrapOffWithFirstOutput();
}

Console::~Console() { renderer_.end(); }

void Console::setColor(int n) { color_ = n & 31; }

void Console::putByte(unsigned char ch) { screen_.put(ch, static_cast<std::uint8_t>(color_)); }

void Console::print(std::string_view text) {
    if (text.size() <= ScreenColumns && screen_.column() + text.size() > ScreenColumns) newLine();
    screen_.write(text, static_cast<std::uint8_t>(color_));
}

void Console::newLine() { screen_.newLine(); }

void Console::clearScreen() {
    screen_.clear(static_cast<std::uint8_t>(color_));
}

void Console::progressMark(MarkSent sent) {
    print(". ");
    if (sent == MarkSent::AtOnce) flush();
}

std::string Console::readLine(std::string_view prompt, bool masked) {
    screen_.write(prompt, static_cast<std::uint8_t>(color_));
    std::string text;
    for (;;) {
        const Key k = pollKey();
        if (k.is(key::Enter)) break;
        if (k.is(key::Backspace) || k == Key::extended(key::Left)) {
            if (text.empty()) continue;
            text.pop_back();
            screen_.eraseBack();
        } else if (k.is(key::Escape)) {
            for (; !text.empty(); text.pop_back()) screen_.eraseBack();
        } else if (const std::optional<char> ch = k.typed(); ch && text.size() < LongestLine) {
            text += *ch;
            putByte(masked ? '*' : static_cast<unsigned char>(*ch));
        }
    }
    newLine();
    return text;
}

std::string Console::lineInput(std::string_view prompt) { return readLine(prompt, false); }

std::string Console::secretInput(std::string_view prompt) { return readLine(prompt, true); }

float Console::readNumberInput(std::string_view prompt) { return parseNumber(lineInput(prompt)); }

Key Console::pollKey() {
    if (gone_) throw CallerGone();
    keepToTheClock();
    keys_.expire(terminal_.now());
    // Keys typed ahead are answered before anything is sent, so a burst of
    // them ends in one screen; the screen goes out when there is nothing
    // left to do but wait.
    if (!keys_.hasKey()) readKeys(Clock::duration::zero());
    if (!keys_.hasKey()) {
        if (auto notice = clock_.takeDueNotice(terminal_.now())) showNotice(*notice);
        flush();
        readKeys(waitTimeout());
        if (!keys_.hasKey()) keepToTheClock();
    }
    return keys_.hasKey() ? keys_.nextKey() : Key();
}

std::optional<Clock::duration> Console::waitTimeout() {
    std::optional<Clock::time_point> until = keys_.deadline();
    if (auto moment = clock_.nextMoment(); moment && (!until || *moment < *until)) until = moment;
    if (!until) return std::nullopt;
    return std::max<Clock::duration>(*until - terminal_.now(), Clock::duration::zero());
}

void Console::keepToTheClock() {
    if (auto limit = clock_.reached(terminal_.now())) {
        renderer_.dropOverlay();
        throw LimitReached(*limit, clock_.idleLimit().value_or(Clock::duration::zero()));
    }
}

void Console::showNotice(const CallerNotice& notice) {
    renderer_.overlayLastRow(notice.text, NoticeColor);
    if (notice.bell) renderer_.ringBell();
}

void Console::readKeys(std::optional<Clock::duration> timeout) {
    std::string bytes;
    try {
        bytes = terminal_.read(timeout);
    } catch (const CallerGone&) {
        lineDead();
        throw;
    }
    if (!bytes.empty()) {
        // Whatever the caller sends shows he is there: a notice has been
        // seen, and the screen under it comes back with the next flush.
        clock_.keyCame(terminal_.now());
        renderer_.dropOverlay();
    }
    if (auto rows = terminal_.windowRows()) setCallerRows(*rows);
    keys_.feed(bytes, terminal_.now());
    if (auto report = keys_.takeCursorReport()) takeRowsAnswer(report->row);
}

void Console::takeRowsAnswer(int rows) {
    // Only the answer to our own question says the rows; a report the
    // terminal sends for some other reason (a modified F3 key on some)
    // is dropped like any unknown key.
    if (!renderer_.rowsAsked() || rowsAnswered_) return;
    rowsAnswered_ = true;
    setCallerRows(rows);
}

void Console::setCallerRows(int rows) {
    if (rows > 0) renderer_.setTerminalRows(rows);
}

void Console::useCallerEncoding(WireEncoding encoding) {
    if (sysopUtf8_) return;
    renderer_.useEncoding(encoding);
    // Told at start, before any key has been read: nothing is pending.
    keys_ = KeyDecoder(encoding == WireEncoding::Utf8 ? KeyEncoding::Utf8 : KeyEncoding::Cp437);
}

void Console::lineDead() {
    gone_ = true;
    renderer_.mute();
}

std::string commandTail(const std::vector<std::string>& arguments) {
    std::string tail;
    for (std::size_t i = 0; i < arguments.size(); ++i) tail += (i ? " " : "") + arguments[i];
    // The tail becomes a new caller's alias: a line end in it would be a
    // line of the database.
    tail = storableText(tail);
    tail.erase(0, tail.find_first_not_of(' '));
    return tail;
}

void Console::flush() { renderer_.flush(); }

}  // namespace tavoril
