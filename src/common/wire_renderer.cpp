#include "common/wire_renderer.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "common/code_page.hpp"

namespace tavoril {

namespace {

constexpr int LastRow = ScreenRows - 1;
constexpr int LastColumn = ScreenColumns - 1;

// ANSI orders the hues red-green-blue, the PC blue-green-red.
constexpr std::array<char, 8> AnsiHue = {'0', '4', '2', '6', '1', '5', '3', '7'};

bool isBold(std::uint8_t c) { return (c & 8) != 0; }
bool isBlinking(std::uint8_t c) { return (c & 16) != 0; }

using WireCell = WireRenderer::WireCell;
using State = WireRenderer::State;

bool visible(const WireCell& cell) { return cell.ch != ' '; }

bool needsWrite(const WireCell& target, const WireCell& shown) {
    if (target.ch == 0) return false;
    if (shown.ch == 0 || target.ch != shown.ch) return true;
    return visible(target) && target.color != shown.color;
}

// The bytes that show a cell's character.
void appendCell(std::string& out, unsigned char ch, WireEncoding encoding) {
    if (encoding == WireEncoding::Utf8)
        appendUtf8(out, unicodeOf(ch));
    else
        out += static_cast<char>(ch);
}

std::string shortest(const std::vector<std::string>& options) {
    return *std::min_element(options.begin(), options.end(),
                             [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
}

// ESC [ n letter, with the count left out when it is 1.
std::string relativeMove(int n, char letter) {
    return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + letter;
}

std::string absoluteMove(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    std::string where = std::to_string(row + 1);
    if (column > 0) where += ';' + std::to_string(column + 1);
    return "\x1b[" + where + 'H';
}

// Moving right by writing again what the cells already show costs a byte a
// cell and needs no colour change; otherwise the cursor is moved over them.
std::string forward(const State& s, int row, int from, int to) {
    std::string move = relativeMove(to - from, 'C');
    std::string rewrite;
    for (int c = from; c < to && rewrite.size() < move.size(); ++c) {
        const WireCell& cell = s.cells[row][c];
        if (cell.ch == 0 || (visible(cell) && s.color != cell.color)) return move;
        appendCell(rewrite, cell.ch, s.encoding);
    }
    return rewrite.size() < move.size() ? rewrite : move;
}

std::string horizontal(const State& s, int row, int from, int to) {
    if (to == from) return {};
    if (to > from) return forward(s, row, from, to);
    return shortest({std::string(from - to, '\b'), relativeMove(from - to, 'D'),
                     '\r' + horizontal(s, row, 0, to)});
}

// The cheapest bytes that take the cursor from where it is to (row, column).
// A line feed only ever follows a carriage return: hosts that turn a bare
// LF into CR LF then change nothing.
std::string cursorMove(const State& s, int row, int column) {
    std::vector<std::string> options;
    if (s.positioned) options.push_back(absoluteMove(row, column));
    if (row == s.row) {
        options.push_back(horizontal(s, row, s.column, column));
    } else if (row > s.row) {
        options.push_back('\r' + std::string(row - s.row, '\n') + horizontal(s, row, 0, column));
        options.push_back(relativeMove(row - s.row, 'B') + horizontal(s, row, s.column, column));
    } else {
        options.push_back(relativeMove(s.row - row, 'A') + horizontal(s, row, s.column, column));
    }
    return shortest(options);
}

void moveTo(State& s, std::string& out, int row, int column) {
    // Text mostly follows the cursor: no move to weigh.
    if (row == s.row && column == s.column) return;
    out += cursorMove(s, row, column);
    s.row = row;
    s.column = column;
}

void write(State& s, std::string& out, int row, int column, const WireCell& cell) {
    moveTo(s, out, row, column);
    if (visible(cell) && s.color != cell.color) {
        out += colorSequence(s.color, cell.color);
        s.color = cell.color;
    }
    appendCell(out, cell.ch, s.encoding);
    s.cells[row][column] = cell;
    s.column = std::min(column + 1, LastColumn);
}

void scrollUp(WireRenderer::Grid& cells, int lines, const WireCell& blank) {
    std::move(cells.begin() + lines, cells.end(), cells.begin());
    for (int r = ScreenRows - lines; r < ScreenRows; ++r) cells[r].fill(blank);
}

}  // namespace

std::string colorSequence(std::optional<std::uint8_t> from, std::uint8_t to) {
    if (from == to) return {};
    std::vector<std::string> parts;
    const bool reset = !from || (isBold(*from) && !isBold(to)) || (isBlinking(*from) && !isBlinking(to));
    if (reset) parts.push_back("0");
    if (isBold(to) && (reset || !isBold(*from))) parts.push_back("1");
    if (isBlinking(to) && (reset || !isBlinking(*from))) parts.push_back("5");
    if (reset || (*from & 7) != (to & 7)) parts.push_back(std::string{'3', AnsiHue[to & 7]});
    if (reset) parts.push_back("40");
    std::string sequence = "\x1b[";
    for (std::size_t i = 0; i < parts.size(); ++i) sequence += (i ? ";" : "") + parts[i];
    return sequence + 'm';
}

unsigned char wireByte(unsigned char ch, WireEncoding encoding) {
    if (encoding == WireEncoding::Utf8) return ch == 0 ? ' ' : ch;
    return ch < 32 || ch == 127 ? ' ' : ch;
}

void WireRenderer::begin() { begun_ = true; }

void WireRenderer::send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (begun_ && !started_) terminal_.write("\x1b[?7l");
    started_ = started_ || begun_;
    terminal_.write(bytes);
}

void WireRenderer::put(int row, int column, unsigned char ch, std::uint8_t color) {
    if (muted_) return;
    const WireCell cell{wireByte(ch, shown_.encoding), color};
    target_[row][column] = cell;
    targetRow_ = row;
    targetColumn_ = std::min(column + 1, LastColumn);
    if (!visible(cell)) return;
    sendPending(color);
    std::string out;
    write(shown_, out, row, column, cell);
    send(out);
}

void WireRenderer::lineEnd(bool scrolled) {
    if (scrolled) {
        scrollUp(target_, 1, WireCell{' ', clearColor_});
        ++scrollsPending_;
    }
    targetRow_ = std::min(targetRow_ + (scrolled ? 0 : 1), LastRow);
    targetColumn_ = 0;
}

void WireRenderer::clear(std::uint8_t color) {
    for (auto& cells : target_) cells.fill(WireCell{' ', color});
    clearColor_ = color;
    clearPending_ = true;
    scrollsPending_ = 0;
    targetRow_ = targetColumn_ = 0;
}

void WireRenderer::cursorAt(int row, int column) {
    targetRow_ = row;
    targetColumn_ = column;
}

void WireRenderer::sendPending(std::uint8_t color) {
    State& s = shown_;
    std::string out;
    if (clearPending_) {
        // The clear fills with the background: it must be black already.
        if (!s.color) {
            out += colorSequence(std::nullopt, color);
            s.color = color;
        }
        out += "\x1b[2J\x1b[H";
        for (auto& cells : s.cells) cells.fill(WireCell{' ', *s.color});
        s.row = s.column = 0;
        s.positioned = true;
        clearPending_ = false;
    }
    if (scrollsPending_ > 0) {
        // Past a whole screen, more line feeds change nothing.
        const int lines = std::min(scrollsPending_, ScreenRows);
        moveTo(s, out, LastRow, 0);
        out += std::string(lines, '\n');
        scrollUp(s.cells, lines, WireCell{' ', s.color.value_or(7)});
        scrollsPending_ = 0;
    }
    send(out);
}

void WireRenderer::sendBlanks() {
    State& s = shown_;
    std::string out;
    for (int r = 0; r < ScreenRows; ++r) {
        const auto& row = target_[r];
        int c = 0;
        while (c < ScreenColumns && !needsWrite(row[c], s.cells[r][c])) ++c;
        if (c == ScreenColumns) continue;
        State cellByCell = s;
        std::string written;
        for (int cc = c; cc < ScreenColumns; ++cc)
            if (needsWrite(row[cc], cellByCell.cells[r][cc])) write(cellByCell, written, r, cc, row[cc]);
        const bool restBlank =
            std::all_of(row.begin() + c, row.end(), [](const WireCell& cell) { return cell.ch == ' '; });
        if (restBlank && s.color) {
            // Erasing to the end of the line fills with the background,
            // which is black once any colour has been sent.
            State erasedState = s;
            std::string erased;
            moveTo(erasedState, erased, r, c);
            erased += "\x1b[K";
            if (erased.size() < written.size()) {
                for (int cc = c; cc < ScreenColumns; ++cc) erasedState.cells[r][cc] = WireCell{' ', *s.color};
                cellByCell = erasedState;
                written = erased;
            }
        }
        s = cellByCell;
        out += written;
    }
    send(out);
}

void WireRenderer::flush() {
    if (muted_) return;
    sendPending(clearColor_);
    sendBlanks();
    std::string out;
    moveTo(shown_, out, targetRow_, targetColumn_);
    send(out);
    terminal_.flush();
}

void WireRenderer::end() {
    if (muted_) return;
    flush();
    if (!started_) return;
    terminal_.write("\x1b[0m\x1b[?7h");
    terminal_.flush();
    started_ = false;
    shown_.color.reset();
}

}  // namespace tavoril
