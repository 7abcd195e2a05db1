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
using Grid = WireRenderer::Grid;
using Row = Grid::value_type;
using State = WireRenderer::State;

bool visible(const WireCell& cell) { return cell.ch != ' '; }

bool needsWrite(const WireCell& target, const WireCell& shown) {
    if (target.ch == 0) return false;
    if (shown.ch == 0 || target.ch != shown.ch) return true;
    return visible(target) && target.color != shown.color;
}

// The bytes of one cell's character; every cell goes out through here.
void emitCell(std::string& out, const WireCell& cell, WireEncoding encoding) {
    if (encoding == WireEncoding::Utf8)
        appendUtf8(out, unicodeOf(cell.ch));
    else
        out += static_cast<char>(cell.ch);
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

// Moving right by writing again what the cells already show needs no
// colour change; otherwise the cursor is moved over them.
std::string forward(const State& s, int row, int from, int to) {
    std::string move = relativeMove(to - from, 'C');
    std::string rewrite;
    for (int c = from; c < to && rewrite.size() < move.size(); ++c) {
        const WireCell& cell = s.cells[row][c];
        if (cell.ch == 0 || (visible(cell) && s.color != cell.color)) return move;
        emitCell(rewrite, cell, s.encoding);
    }
    return rewrite.size() < move.size() ? rewrite : move;
}

std::string horizontal(const State& s, int row, int from, int to) {
    if (to == from) return {};
    if (to > from) return forward(s, row, from, to);
    return shortest({std::string(from - to, '\b'), relativeMove(from - to, 'D'),
                     '\r' + horizontal(s, row, 0, to)});
}

// CR and line feeds down to the row. A line feed only ever follows a
// carriage return: hosts that turn a bare LF into CR LF then change nothing.
std::string lineFeeds(const State& s, int row, int column) {
    return '\r' + std::string(row - s.row, '\n') + horizontal(s, row, 0, column);
}

// Whether a move down (relative or absolute) surely lands on the row. Such
// a move stops at the terminal's last row: before a clear nobody knows
// where that is, and on a terminal a row short it is the row above the
// model's last until a line feed has entered that one (unless the
// terminal is known to have all 25). A line feed always lands, scrolling
// where it has to.
bool downMoveLands(const State& s, int row) {
    return s.cleared && (row < LastRow || s.topLost || s.height == WireRenderer::Height::Full);
}

// The cheapest bytes that take the cursor from where it is to (row, column).
std::string cursorMove(const State& s, int row, int column) {
    if (row > s.row && !downMoveLands(s, row)) return lineFeeds(s, row, column);
    std::vector<std::string> options;
    if (s.positioned()) options.push_back(absoluteMove(row, column));
    if (row == s.row) {
        options.push_back(horizontal(s, row, s.column, column));
    } else if (row > s.row) {
        options.push_back(lineFeeds(s, row, column));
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
    if (row == LastRow && s.height != WireRenderer::Height::Full) s.topLost = true;
    if (s.topLost && row == 0) s.unreliable = true;
}

void write(State& s, std::string& out, int row, int column, const WireCell& cell) {
    moveTo(s, out, row, column);
    if (visible(cell) && s.color != cell.color) {
        out += colorSequence(s.color, cell.color);
        s.color = cell.color;
    }
    emitCell(out, cell, s.encoding);
    s.cells[row][column] = cell;
    s.column = std::min(column + 1, LastColumn);
}

// The terminal scrolled as the model did: line feeds on the last row.
void scroll(State& s, std::string& out, int lines) {
    // Past a whole screen, more line feeds change nothing.
    lines = std::min(lines, ScreenRows);
    moveTo(s, out, LastRow, 0);
    out += std::string(lines, '\n');
    std::move(s.cells.begin() + lines, s.cells.end(), s.cells.begin());
    for (int r = ScreenRows - lines; r < ScreenRows; ++r) s.cells[r].fill(WireCell{' ', s.color.value_or(7)});
}

// Before an erase: a colour with a black background (the first one sent
// gives it) that does not blink, `wanted` where one must be sent.
void calmBeforeErase(State& s, std::string& out, std::uint8_t wanted) {
    if (s.color && !isBlinking(*s.color)) return;
    const auto calm = static_cast<std::uint8_t>(wanted & 15);
    out += colorSequence(s.color, calm);
    s.color = calm;
}

void clearScreen(State& s, std::string& out, std::uint8_t color) {
    calmBeforeErase(s, out, color);
    out += "\x1b[2J\x1b[H";
    for (auto& cells : s.cells) cells.fill(WireCell{' ', *s.color});
    s.row = s.column = 0;
    s.cleared = true;
    s.topLost = false;
}

void writeCells(State& s, std::string& out, int r, const Row& want, int from, int to) {
    for (int c = from; c < to; ++c)
        if (needsWrite(want[c], s.cells[r][c])) write(s, out, r, c, want[c]);
}

// The row made to show `want`: cell by cell, or with its end erased where
// that is cheaper. Erasing fills with the background, which is black once
// any colour has been sent.
void drawRow(State& s, std::string& out, int r, const Row& want) {
    int first = 0;
    while (first < ScreenColumns && !needsWrite(want[first], s.cells[r][first])) ++first;
    if (first == ScreenColumns) return;
    int blankFrom = ScreenColumns;
    while (blankFrom > first && want[blankFrom - 1].ch == ' ') --blankFrom;
    int eraseFrom = blankFrom;
    while (eraseFrom < ScreenColumns && !needsWrite(want[eraseFrom], s.cells[r][eraseFrom])) ++eraseFrom;
    if (!s.color || eraseFrom == ScreenColumns) {
        // Nothing to erase: cell by cell is the only way.
        writeCells(s, out, r, want, first, ScreenColumns);
        return;
    }
    State byCells = s;
    std::string written;
    writeCells(byCells, written, r, want, first, ScreenColumns);
    State erased = s;
    std::string bytes;
    writeCells(erased, bytes, r, want, first, eraseFrom);
    moveTo(erased, bytes, r, eraseFrom);
    calmBeforeErase(erased, bytes, *erased.color);
    bytes += "\x1b[K";
    for (int c = eraseFrom; c < ScreenColumns; ++c) erased.cells[r][c] = WireCell{' ', *erased.color};
    const bool erase = bytes.size() < written.size();
    s = erase ? erased : byCells;
    out += erase ? bytes : written;
}

struct Drawing {
    State state;
    std::string bytes;
    bool clears = false;  // starts with a clear of the screen
};

// Every row made to show the target, then the cursor where the model's is.
void drawScreen(Drawing& d, const Grid& target, int row, int column) {
    for (int r = 0; r < ScreenRows; ++r) drawRow(d.state, d.bytes, r, target[r]);
    moveTo(d.state, d.bytes, row, column);
}

// What a clear needs the colour to be: that of the first visible cell, so
// that it needs no second sequence.
std::uint8_t firstColor(const Grid& target, std::uint8_t otherwise) {
    for (const Row& cells : target)
        for (const WireCell& cell : cells)
            if (cell.ch != 0 && visible(cell)) return cell.color;
    return otherwise;
}

std::size_t visibleCells(const Grid& target) {
    std::size_t n = 0;
    for (const Row& cells : target)
        n += static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [](const WireCell& cell) {
            return cell.ch != 0 && visible(cell);
        }));
    return n;
}

// The cheapest drawing whose bytes land where meant on a terminal of
// either height; where none does, the cheapest.
const Drawing& cheapest(const std::vector<Drawing>& options) {
    return *std::min_element(options.begin(), options.end(), [](const Drawing& a, const Drawing& b) {
        if (a.state.unreliable != b.state.unreliable) return !a.state.unreliable;
        return a.bytes.size() < b.bytes.size();
    });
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

void WireRenderer::turnAutowrapOffWithFirstOutput() { autowrapOffAsked_ = true; }

void WireRenderer::setTerminalRows(int rows) {
    askRows_ = false;
    shown_.height = rows >= ScreenRows ? Height::Full : Height::RowShort;
    // On all 25 rows nothing was lost by entering the last.
    if (shown_.height == Height::Full) shown_.topLost = false;
}

void WireRenderer::send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (autowrapOffAsked_ && !autowrapOffSent_) terminal_.write("\x1b[?7l");
    autowrapOffSent_ = autowrapOffSent_ || autowrapOffAsked_;
    terminal_.write(bytes);
}

WireRenderer::Grid WireRenderer::target() const {
    Grid target;
    for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenColumns; ++c) {
            const Cell& cell = screen_.cell(r, c);
            target[r][c] = cell.known ? WireCell{wireByte(cell.ch, shown_.encoding), cell.color} : WireCell{};
        }
    if (overlay_) target[shown_.height == Height::RowShort ? LastRow - 1 : LastRow] = *overlay_;
    return target;
}

int WireRenderer::scrollsPending() const {
    return screen_.clears() == clearsSeen_ ? screen_.scrolls() - scrollsSeen_ : screen_.scrolls();
}

void WireRenderer::overlayLastRow(std::string_view text, std::uint8_t color) {
    Row row;
    row.fill(WireCell{' ', color});
    for (std::size_t c = 0; c < text.size() && c < row.size(); ++c)
        row[c] = WireCell{wireByte(static_cast<unsigned char>(text[c]), shown_.encoding), color};
    overlay_ = row;
}

void WireRenderer::flush() {
    if (muted_) return;
    const Grid target = this->target();
    const int row = screen_.row(), column = screen_.column();
    const int scrolls = scrollsPending();
    // The model has been cleared: every cell is known.
    const bool targetKnown = screen_.clears() > 0;
    State from = shown_;
    from.unreliable = false;
    std::vector<Drawing> options;
    // What the terminal shows counts only once a clear has fixed where it
    // is, when the model has been cleared since; and a new screen after
    // the terminal may have lost its first row starts with a clear, or
    // the row it shares with the screen before stays lost.
    const bool newScreenAfterTopLost = from.topLost && screen_.clears() != clearsSeen_;
    const bool fromShown = (from.cleared || !targetKnown) && !newScreenAfterTopLost;
    if (fromShown && (scrolls == 0 || targetKnown)) options.push_back(Drawing{from, {}});
    if (fromShown && scrolls > 0) {
        Drawing& scrolled = options.emplace_back(Drawing{from, {}});
        scroll(scrolled.state, scrolled.bytes, scrolls);
    }
    for (Drawing& d : options) drawScreen(d, target, row, column);
    // A clear and a fresh drawing cost at least the clear and a byte for
    // each visible cell: mostly a few changed cells cost less.
    if (targetKnown && (options.empty() || cheapest(options).state.unreliable ||
                        cheapest(options).bytes.size() > 7 + visibleCells(target))) {
        Drawing& fresh = options.emplace_back(Drawing{from, {}, true});
        clearScreen(fresh.state, fresh.bytes, firstColor(target, clearColor_));
        drawScreen(fresh, target, row, column);
    }
    const Drawing& best = cheapest(options);
    shown_ = best.state;
    std::string bytes = bell_ ? best.bytes + '\a' : best.bytes;
    if (askRows_ && best.clears) {
        // Where the cursor stops on its way to the bottom right is the
        // terminal's last row; the clear after the question puts it back.
        bytes.insert(0, "\x1b[255;255H\x1b[6n");
        askRows_ = false;
        rowsAsked_ = true;
    }
    send(bytes);
    bell_ = false;
    clearsSeen_ = screen_.clears();
    scrollsSeen_ = screen_.scrolls();
    terminal_.flush();
}

void WireRenderer::end() {
    if (muted_) return;
    flush();
    if (!autowrapOffSent_) return;
    terminal_.write("\x1b[0m\x1b[?7h");
    terminal_.flush();
    autowrapOffSent_ = false;
    shown_.color.reset();
}

}  // namespace tavoril
