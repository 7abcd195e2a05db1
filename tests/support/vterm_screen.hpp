#pragma once
// A real terminal emulator (libvterm) at 80x25 (or fewer rows, as a client
// that keeps one for its status line) for reading what the programs
// send on the wire. Bytes go in as code page 437, the way a BBS passes them
// on to a caller whose client speaks UTF-8, or as UTF-8 from a program told
// to send it; cells come back as code-page-437 bytes and colours as PC
// colour numbers, so they compare directly with the screen model and with
// the texts of the screens.

#include <iconv.h>
#include <vterm.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/code_page.hpp"

namespace tavoril::test {

class VtermScreen {
public:
    static constexpr int Rows = 25, Columns = 80;

    // `utf8Wire`: what is fed is UTF-8 already.
    explicit VtermScreen(bool utf8Wire = false, int rows = Rows)
        : rows_(rows), vt_(vterm_new(rows, Columns)), utf8Wire_(utf8Wire) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermScreen() { vterm_free(vt_); }
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes) {
        if (utf8Wire_) {
            vterm_input_write(vt_, bytes.data(), bytes.size());
            return;
        }
        std::string utf8;
        for (char ch : bytes) appendUtf8(utf8, upperHalf(static_cast<unsigned char>(ch)));
        vterm_input_write(vt_, utf8.data(), utf8.size());
    }

    // The cell's character; 0 for an empty cell.
    char32_t charAt(int row, int column) const { return cell(row, column).chars[0]; }

    // The cell's character as a code-page-437 byte; an empty cell is a blank.
    // A character outside the code page gives '?'.
    unsigned char byteAt(int row, int column) const {
        const char32_t ch = charAt(row, column);
        if (ch == 0) return ' ';
        if (ch < 128) return static_cast<unsigned char>(ch);
        for (int b = 128; b < 256; ++b)
            if (upperHalf(static_cast<unsigned char>(b)) == ch) return static_cast<unsigned char>(b);
        return '?';
    }

    // The row as code-page-437 bytes, trailing blanks removed.
    std::string row(int r) const {
        std::string text;
        for (int c = 0; c < Columns; ++c) text += static_cast<char>(byteAt(r, c));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // The foreground as a PC colour number (0..15, +16 blinking), or -1 when
    // the terminal's default colour was never replaced.
    int colorAt(int row, int column) const {
        const VTermScreenCell c = cell(row, column);
        if (!VTERM_COLOR_IS_INDEXED(&c.fg) || VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) return -1;
        static constexpr std::array<int, 8> PcHue = {0, 4, 2, 6, 1, 5, 3, 7};
        const int index = c.fg.indexed.idx;
        const bool bright = c.attrs.bold || index >= 8;
        return PcHue[index & 7] + (bright ? 8 : 0) + (c.attrs.blink ? 16 : 0);
    }

    // True when the cell's background was set to black, not left to the
    // terminal's default.
    bool blackBackground(int row, int column) const {
        const VTermScreenCell c = cell(row, column);
        return VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg) && c.bg.indexed.idx == 0;
    }

    int rows() const { return rows_; }
    int cursorRow() const { return cursor().row; }
    int cursorColumn() const { return cursor().col; }

    // Code points of bytes 128..255, from the C library's own table.
    static char32_t upperHalf(unsigned char b) {
        static const std::array<char32_t, 128> table = [] {
            std::array<char32_t, 128> t{};
            iconv_t cd = iconv_open("UTF-32LE", "IBM437");
            // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own failure value
            if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no IBM437 in iconv");
            for (int i = 0; i < 128; ++i) {
                char in = static_cast<char>(128 + i);
                unsigned char out[4] = {};
                char* inPtr = &in;
                char* outPtr = reinterpret_cast<char*>(out);
                std::size_t inLeft = 1, outLeft = 4;
                iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
                t[i] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
            }
            iconv_close(cd);
            return t;
        }();
        return b < 128 ? b : table[b - 128];
    }

private:
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }

    int rows_;
    VTerm* vt_;
    VTermScreen* screen_;
    bool utf8Wire_;
};

}  // namespace tavoril::test
