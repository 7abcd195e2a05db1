#include "least_bytes.hpp"

#include <array>

#include "terminal/wire_renderer.hpp"

namespace tavoril::bench {

namespace {

constexpr std::string_view ClearAndHome = "\x1b[2J\x1b[H";
constexpr std::string_view Clear = "\x1b[2J";
// A program's first bytes turn the terminal's autowrap off, which every
// run needs before its first screen.
constexpr std::string_view AutowrapOff = "\x1b[?7l";
// Then the question of the terminal's rows, before the first clear.
constexpr std::string_view RowsQuestion = "\x1b[255;255H\x1b[6n";

// True when the bytes put a character on the screen: anything printable
// outside an escape sequence.
bool drawsSomething(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1b) {
            if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
                // In "\x1b[1;31mA" i goes from 0 to 2, the loop stops on the "m" at 6, and the for
                // loop's own step moves on to the "A" at 7, which counts as drawn.
                i += 2;
                while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) ++i;
            } else {
                ++i;
            }
        } else if (b >= 0x20 && b != 0x7f) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::size_t leastBytes(const test::VtermScreen& screen, std::optional<std::uint8_t> pen) {
    int lastRow = -1;
    for (int r = 0; r < test::VtermScreen::Rows; ++r)
        if (!screen.row(r).empty()) lastRow = r;
    std::size_t total = ClearAndHome.size();
    for (int r = 0; r <= lastRow; ++r) {
        const std::string text = screen.row(r);
        total += text.size() + (r < lastRow ? 2 : 0);
        for (int c = 0; c < static_cast<int>(text.size()); ++c) {
            // A space has its byte counted in text.size() but needs no colour, so the pen carries
            // over it.
            if (screen.byteAt(r, c) == ' ') continue;
            const int color = screen.colorAt(r, c);
            const auto wanted = static_cast<std::uint8_t>(color < 0 ? 7 : color);
            total += colorSequence(pen, wanted).size();
            pen = wanted;
        }
    }
    return total;
}

WireView::WireView() : penTerm_(vterm_new(test::VtermScreen::Rows, test::VtermScreen::Columns)) {
    vterm_set_utf8(penTerm_, 1);
    vterm_state_reset(vterm_obtain_state(penTerm_), 1);
}

WireView::~WireView() { vterm_free(penTerm_); }

void WireView::feed(std::string_view bytes) {
    screen_.feed(bytes);
    vterm_input_write(penTerm_, bytes.data(), bytes.size());
}

std::optional<std::uint8_t> WireView::pen() const {
    VTermState* state = vterm_obtain_state(penTerm_);
    VTermValue fg{}, bold{}, blink{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
    vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
    if (!VTERM_COLOR_IS_INDEXED(&fg.color) || VTERM_COLOR_IS_DEFAULT_FG(&fg.color)) return std::nullopt;
    static constexpr std::array<int, 8> PcHue = {0, 4, 2, 6, 1, 5, 3, 7};
    const int index = fg.color.indexed.idx;
    const bool bright = bold.boolean || index >= 8;
    // A bright red blinking pen arrives as index 9, or as index 1 with bold: hue 1 maps to 4,
    // bright adds 8 and blink 16, giving 28.
    return static_cast<std::uint8_t>(PcHue[index & 7] + (bright ? 8 : 0) + (blink.boolean ? 16 : 0));
}

ScreenCost WireView::account(const std::string& burst) {
    ScreenCost cost;
    cost.sent = burst.size();
    if (burst.starts_with(AutowrapOff)) cost.least += AutowrapOff.size();
    if (burst.find(RowsQuestion) != std::string::npos) {
        cost.asked = RowsQuestion.size();
        cost.least += cost.asked;
    }
    std::size_t segment = 0;
    std::optional<std::uint8_t> segmentPen = pen();
    for (std::size_t at = burst.find(Clear); at != std::string::npos; at = burst.find(Clear, at + 1)) {
        const std::string_view before(burst.data() + segment, at - segment);
        if (!drawsSomething(before)) continue;
        feed(before);
        cost.least += leastBytes(screen_, segmentPen);
        ++cost.screens;
        segment = at;
        segmentPen = pen();
    }
    feed(std::string_view(burst).substr(segment));
    cost.least += leastBytes(screen_, segmentPen);
    ++cost.screens;
    return cost;
}

}  // namespace tavoril::bench
