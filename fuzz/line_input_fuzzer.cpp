// The caller's keys: any bytes, in any packets, with the ESC wait running
// out between some of them, through the key decoder into lineInput (and
// secretInput) and pollKey. A typed line is at most 255 characters and
// holds no control byte; it stands on the screen after its prompt with
// nothing but blanks behind it; every key is one character (never NUL,
// LF or DEL) or character 0 and a code. After every flush a real terminal
// emulator fed the wire bytes shows what the screen model holds, and no
// control byte went out but CR, LF, BS and the ESC of a sequence the
// renderer makes. Every input is played three times: to a terminal that
// takes code page 437, to one that takes UTF-8, and on a telnet line (the
// caller's own socket), where the same bytes also carry commands and
// negotiation, taken out before the keys, and the wire is read through a
// telnet client.

#include <deque>
#include <memory>

#include "text/code_page.hpp"
#include "terminal/console.hpp"
#include "terminal/telnet_terminal.hpp"
#include "terminal/wire_renderer.hpp"
#include "fuzz_support.hpp"
#include "memory_terminal.hpp"
#include "stray_controls.hpp"
#include "telnet_client.hpp"
#include "vterm_screen.hpp"

using namespace tavoril;
using namespace tavoril::fuzz;

namespace {

void requireNoStrayControls(std::string_view bytes) {
    const std::string stray = test::strayControls(bytes);
    if (!stray.empty()) fault("control bytes reached the terminal raw: " + stray);
}

// Packets as the fuzz input lays them out: a length byte, then that many
// bytes. A length of 0 is a pause long enough for a pending ESC to stand
// alone. Every flush is checked against a terminal emulator.
class FuzzedLine : public test::MemoryTerminal {
public:
    FuzzedLine(std::string_view input, WireEncoding encoding, bool telnet)
        : encoding_(encoding), vt_(encoding == WireEncoding::Utf8) {
        if (telnet) client_.emplace();
        while (!input.empty()) {
            const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
            packets_.emplace_back(input.substr(1, length));
            input.remove_prefix(1 + length);
        }
    }

    // The console whose model every flush is held against; null for none.
    void watch(const Console* con) { console_ = con; }

    std::string read(std::optional<Clock::duration> timeout) override {
        if (packets_.empty()) {
            if (timeout) {
                now_ += *timeout;
                return {};
            }
            throw CallerGone();
        }
        // A pause has not passed for a look without waiting.
        if (timeout == Clock::duration::zero() && packets_.front().empty()) return {};
        std::string packet = std::move(packets_.front());
        packets_.pop_front();
        if (packet.empty()) now_ += KeyDecoder::EscapeWait;
        return packet;
    }
    Clock::time_point now() override { return now_; }

    void flush() override {
        MemoryTerminal::flush();
        std::string answers;
        const std::string bytes = client_ ? client_->take(output(), answers) : output();
        clearOutput();
        // On a telnet line a flush may carry answers alone, sent while a
        // screen is still being worked out.
        if (client_ && bytes.empty()) return;
        requireNoStrayControls(bytes);
        vt_.feed(bytes);
        if (console_ != nullptr) compareWithModel(console_->screen());
    }

private:
    void compareWithModel(const ScreenModel& model) const {
        for (int r = 0; r < ScreenRows; ++r) {
            for (int c = 0; c < ScreenColumns; ++c) {
                const Cell& cell = model.cell(r, c);
                const unsigned char expected = wireByte(cell.ch, encoding_);
                const bool same = shows(r, c, expected) &&
                                  (expected == ' ' || (vt_.colorAt(r, c) == cell.color && vt_.blackBackground(r, c)));
                if (!same)
                    fault("the terminal differs from the model at row " + std::to_string(r) + ", column " +
                          std::to_string(c));
            }
        }
        require(vt_.cursorRow() == model.row() && vt_.cursorColumn() == model.column(),
                "the terminal's cursor is not the model's");
    }

    bool shows(int r, int c, unsigned char expected) const {
        if (encoding_ == WireEncoding::Cp437) return vt_.byteAt(r, c) == expected;
        const char32_t ch = vt_.charAt(r, c);
        return (ch == 0 ? U' ' : ch) == unicodeOf(expected);
    }

    std::deque<std::string> packets_;
    Clock::time_point now_{};
    WireEncoding encoding_;
    test::VtermScreen vt_;
    const Console* console_ = nullptr;
    std::optional<test::TelnetClient> client_;
};

// NUL is padding, LF part of Enter and DEL Backspace: none is a key.
void checkKey(const Key& k) {
    for (char ch : {'\0', '\n', '\x7f'}) {
        if (k.is(ch)) fault("key " + std::to_string(static_cast<unsigned char>(ch)));
    }
}

// The prompt and the typed line from the top-left corner, blanks after
// them, and the cursor at the start of the row below the line.
void checkTypedLine(const ScreenModel& screen, const std::string& shown) {
    constexpr std::size_t Cells = std::size_t{ScreenRows} * ScreenColumns;
    for (std::size_t i = 0; i < Cells; ++i) {
        const Cell& cell = screen.cell(static_cast<int>(i / ScreenColumns), static_cast<int>(i % ScreenColumns));
        const unsigned char want = i < shown.size() ? static_cast<unsigned char>(shown[i]) : ' ';
        if (cell.ch != want) fault("the screen does not show the typed line at cell " + std::to_string(i));
    }
    require(screen.column() == 0 && screen.row() == static_cast<int>(shown.size() / ScreenColumns) + 1,
            "the cursor is not at the start of the row below the line");
}

void checkLine(const std::string& line) {
    if (line.size() > 255) fault("a typed line of " + std::to_string(line.size()) + " characters");
    for (char ch : line) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b == 127) fault("control byte " + std::to_string(b) + " in a typed line");
    }
}

void typeLines(std::string_view input, WireEncoding encoding, bool telnet) {
    FuzzedLine line(input, encoding, telnet);
    std::optional<TelnetTerminal> telnetLine;
    if (telnet) telnetLine.emplace(line);
    Terminal* terminal = &line;
    if (telnetLine) terminal = &*telnetLine;
    auto con = std::make_unique<Console>(*terminal, "12-22-2026", std::vector<std::string>{}, encoding);
    line.watch(con.get());
    const std::string prompt = " ";
    try {
        // Every other line is a password, echoed as asterisks.
        for (bool secret = false;; secret = !secret) {
            con->setColor(color::Yellow);
            con->clearScreen();
            const std::string typed = secret ? con->secretInput(prompt) : con->lineInput(prompt);
            checkLine(typed);
            checkTypedLine(con->screen(), prompt + (secret ? std::string(typed.size(), '*') : typed));
            checkKey(con->pollKey());
            checkKey(con->pollKey());
        }
    } catch (const CallerGone&) {
    }
    line.watch(nullptr);
    con.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (WireEncoding encoding : {WireEncoding::Cp437, WireEncoding::Utf8})
        typeLines(bytesOf(data, size), encoding, false);
    typeLines(bytesOf(data, size), WireEncoding::Cp437, true);
    return 0;
}
