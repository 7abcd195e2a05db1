#include "terminal/wire_renderer.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "text/code_page.hpp"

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

// The byte each byte goes on the wire as (wireByte), for code page 437 and
// for UTF-8: every cell of the screen is looked up at every flush.
constexpr auto WireBytes = [] {
    std::array<std::array<unsigned char, 256>, 2> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[0][b] = wireByte(static_cast<unsigned char>(b), WireEncoding::Cp437);
        bytes[1][b] = wireByte(static_cast<unsigned char>(b), WireEncoding::Utf8);
    }
    return bytes;
}();

bool needsWrite(const WireCell& target, const WireCell& shown) {
    // Mostly the cell shows what it must: one comparison.
    if (target == shown || target.ch == 0) return false;
    // Another character, or the same in another colour.
    return shown.ch == 0 || target.ch != shown.ch || visible(target);
}

// The bytes of one cell's character; every cell goes out through here.
void emitCell(std::string& out, const WireCell& cell, WireEncoding encoding) {
    if (encoding == WireEncoding::Utf8)
        appendUtf8(out, unicodeOf(cell.ch));
    else
        out += static_cast<char>(cell.ch);
}

// How many bytes emitCell sends for the cell.
std::size_t cellBytes(const WireCell& cell, WireEncoding encoding) {
    return encoding == WireEncoding::Utf8 ? utf8Size(unicodeOf(cell.ch)) : 1;
}

// A cursor move is weighed before it is written: every way is priced by
// the bytes it would take, and only the cheapest is then written, so that
// choosing builds no text. Where several cost the same, the first listed
// wins.

// Within the row the cursor ends on, from the column it is in (or from
// column 0, after a CR) to the one it must go to.
struct Sideways {
    enum class Way : std::uint8_t { Stay, Rewrite, Right, Backspaces, Left };
    Way way = Way::Stay;
    bool carriageReturn = false;
    int bytes = 0;
};

struct Move {
    enum class Way : std::uint8_t { Sideways, Absolute, LineFeeds, Up, Down };
    Way way = Way::Sideways;
    Sideways along;  // the move along the row it ends in
    int bytes = 0;   // with that move
};

int digits(int n) { return n < 10 ? 1 : 1 + digits(n / 10); }

void appendNumber(std::string& out, int n) {
    if (n >= 10) appendNumber(out, n / 10);
    out += static_cast<char>('0' + n % 10);
}

// ESC [ n letter, with the count left out when it is 1.
int relativeBytes(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

void appendRelative(std::string& out, int n, char letter) {
    out += "\x1b[";
    if (n != 1) appendNumber(out, n);
    out += letter;
}

// ESC [ row ; column H, the column left out when it is the first, and both
// at the top left corner.
int absoluteBytes(int row, int column) {
    if (row == 0 && column == 0) return 3;
    return 3 + digits(row + 1) + (column > 0 ? 1 + digits(column + 1) : 0);
}

void appendAbsolute(std::string& out, int row, int column) {
    out += "\x1b[";
    if (row > 0 || column > 0) {
        appendNumber(out, row + 1);
        if (column > 0) {
            out += ';';
            appendNumber(out, column + 1);
        }
    }
    out += 'H';
}

// Moving right by writing again what the cells already show needs no
// colour change; otherwise the cursor is moved over them.
Sideways forward(const State& s, int row, int from, int to) {
    const Sideways move{Sideways::Way::Right, false, relativeBytes(to - from)};
    int rewrite = 0;
    for (int c = from; c < to && rewrite < move.bytes; ++c) {
        const WireCell& cell = s.cells[row][c];
        if (cell.ch == 0 || (visible(cell) && s.color != cell.color)) return move;
        rewrite += static_cast<int>(cellBytes(cell, s.encoding));
    }
    return rewrite < move.bytes ? Sideways{Sideways::Way::Rewrite, false, rewrite} : move;
}

Sideways horizontal(const State& s, int row, int from, int to) {
    if (to == from) return {};
    if (to > from) return forward(s, row, from, to);
    Sideways best{Sideways::Way::Backspaces, false, from - to};
    if (relativeBytes(from - to) < best.bytes) best = {Sideways::Way::Left, false, relativeBytes(from - to)};
    Sideways fromFirst = horizontal(s, row, 0, to);
    fromFirst.carriageReturn = true;
    fromFirst.bytes += 1;
    return fromFirst.bytes < best.bytes ? fromFirst : best;
}

// The move `m` along the row from column `from` to column `to`.
void appendSideways(const State& s, std::string& out, int row, int from, int to, Sideways m) {
    if (m.carriageReturn) {
        out += '\r';
        from = 0;
    }
    switch (m.way) {
        case Sideways::Way::Stay:
            break;
        case Sideways::Way::Rewrite:
            for (int c = from; c < to; ++c) emitCell(out, s.cells[row][c], s.encoding);
            break;
        case Sideways::Way::Right:
            appendRelative(out, to - from, 'C');
            break;
        case Sideways::Way::Backspaces:
            out.append(static_cast<std::size_t>(from - to), '\b');
            break;
        case Sideways::Way::Left:
            appendRelative(out, from - to, 'D');
            break;
    }
}

// CR and line feeds down to the row. A line feed only ever follows a
// carriage return: hosts that turn a bare LF into CR LF then change nothing.
Move lineFeeds(const State& s, int row, int column) {
    const Sideways along = horizontal(s, row, 0, column);
    return {Move::Way::LineFeeds, along, 1 + (row - s.row) + along.bytes};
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

// The cheapest way to take the cursor from where it is to (row, column).
Move cursorMove(const State& s, int row, int column) {
    if (row > s.row && !downMoveLands(s, row)) return lineFeeds(s, row, column);
    const Move absolute{Move::Way::Absolute, {}, s.positioned() ? absoluteBytes(row, column) : INT_MAX};
    const Sideways along = horizontal(s, row, s.column, column);
    Move relative;
    if (row == s.row) {
        relative = {Move::Way::Sideways, along, along.bytes};
    } else if (row > s.row) {
        const Move down{Move::Way::Down, along, relativeBytes(row - s.row) + along.bytes};
        const Move feeds = lineFeeds(s, row, column);
        relative = down.bytes < feeds.bytes ? down : feeds;
    } else {
        relative = {Move::Way::Up, along, relativeBytes(s.row - row) + along.bytes};
    }
    return relative.bytes < absolute.bytes ? relative : absolute;
}

void appendMove(const State& s, std::string& out, int row, int column, Move m) {
    int from = s.column;
    switch (m.way) {
        case Move::Way::Absolute:
            appendAbsolute(out, row, column);
            return;
        case Move::Way::LineFeeds:
            out += '\r';
            out.append(static_cast<std::size_t>(row - s.row), '\n');
            from = 0;
            break;
        case Move::Way::Up:
            appendRelative(out, s.row - row, 'A');
            break;
        case Move::Way::Down:
            appendRelative(out, row - s.row, 'B');
            break;
        case Move::Way::Sideways:
            break;
    }
    appendSideways(s, out, row, from, column, m.along);
}

// The cursor is at (row, column) now. Entering the last row may have
// scrolled the first one off a terminal a row short.
void place(State& s, int row, int column) {
    s.row = row;
    s.column = column;
    if (row == LastRow && s.height != WireRenderer::Height::Full) s.topLost = true;
    if (s.topLost && row == 0) s.unreliable = true;
}

// Out of line, so that what text mostly does, follow the cursor, costs
// moveTo a comparison and nothing more.
[[gnu::noinline]] void placeCursor(State& s, std::string& out, int row, int column) {
    appendMove(s, out, row, column, cursorMove(s, row, column));
    place(s, row, column);
}

void moveTo(State& s, std::string& out, int row, int column) {
    // Text mostly follows the cursor: no move to weigh.
    if (row != s.row || column != s.column) placeCursor(s, out, row, column);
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
// gives it) that does not blink, `wanted` where one must be sent. The
// colour the terminal then has.
std::uint8_t calmBeforeErase(std::optional<std::uint8_t> color, std::string& out, std::uint8_t wanted) {
    if (color && !isBlinking(*color)) return *color;
    const auto calm = static_cast<std::uint8_t>(wanted & 15);
    out += colorSequence(color, calm);
    return calm;
}

void clearScreen(State& s, std::string& out, std::uint8_t color) {
    s.color = calmBeforeErase(s.color, out, color);
    out += "\x1b[2J\x1b[H";
    for (auto& cells : s.cells) cells.fill(WireCell{' ', *s.color});
    s.row = s.column = 0;
    s.cleared = true;
    s.topLost = false;
}

// Cells are two bytes each, all of them value: rows compare as memory.
static_assert(std::has_unique_object_representations_v<WireCell>);
bool sameCells(const Row& a, const Row& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

// Rows are looked at four cells at a time where a whole stretch is alike:
// a changed row mostly begins as it was (a label) and ends in blanks.
constexpr int AtOnce = sizeof(std::uint64_t) / sizeof(WireCell);

std::uint64_t fourCells(const Row& row, int from) {
    std::uint64_t cells = 0;
    std::memcpy(&cells, &row[from], sizeof cells);
    return cells;
}

// Four cells of a character in any colour: the bits of their characters,
// and those bits for blanks.
const std::uint64_t CharacterBits = [] {
    const std::array<WireCell, AtOnce> cells{{{0xFF, 0}, {0xFF, 0}, {0xFF, 0}, {0xFF, 0}}};
    std::uint64_t bits = 0;
    std::memcpy(&bits, cells.data(), sizeof bits);
    return bits;
}();
const std::uint64_t BlankBits = [] {
    const std::array<WireCell, AtOnce> cells{{{' ', 0}, {' ', 0}, {' ', 0}, {' ', 0}}};
    std::uint64_t bits = 0;
    std::memcpy(&bits, cells.data(), sizeof bits);
    return bits;
}();

bool fourBlanks(const Row& row, int from) { return (fourCells(row, from) & CharacterBits) == BlankBits; }

// The column from which the row holds only blanks (in any colour) to its
// end, `notBefore` at the least.
int blankEnd(const Row& row, int notBefore) {
    int from = ScreenColumns;
    while (from - AtOnce >= notBefore && fourBlanks(row, from - AtOnce)) from -= AtOnce;
    while (from > notBefore && row[from - 1].ch == ' ') --from;
    return from;
}

// The first column from `from` on whose cell is not a blank.
int blanksUpTo(const Row& row, int from) {
    for (;;) {
        if (from % AtOnce == 0 && from + AtOnce <= ScreenColumns && fourBlanks(row, from)) {
            from += AtOnce;
        } else if (from < ScreenColumns && row[from].ch == ' ') {
            ++from;
        } else {
            return from;
        }
    }
}

// The column from `from` on up to which two rows are alike, in steps of four.
int sameCellsUpTo(const Row& a, const Row& b, int from) {
    while (from + AtOnce <= ScreenColumns && fourCells(a, from) == fourCells(b, from)) from += AtOnce;
    return from;
}

void writeCells(State& s, std::string& out, int r, const Row& want, int from, int to) {
    for (int c = from; c < to; ++c)
        if (needsWrite(want[c], s.cells[r][c])) write(s, out, r, c, want[c]);
}

// The cursor and the colour: what writing within a row changes of the
// state besides the row's cells.
struct Cursor {
    explicit Cursor(const State& s)
        : row(s.row), column(s.column), color(s.color), topLost(s.topLost), unreliable(s.unreliable) {}
    void restore(State& s) const {
        s.row = row;
        s.column = column;
        s.color = color;
        s.topLost = topLost;
        s.unreliable = unreliable;
    }
    int row, column;
    std::optional<std::uint8_t> color;
    bool topLost, unreliable;
};

// The row made to show `want`: cell by cell, or with its end erased where
// that is cheaper. Erasing fills with the background, which is black once
// any colour has been sent.
void drawRow(State& s, std::string& out, int r, const Row& want) {
    // A row that shows what it must already (the most of a redrawn screen)
    // has no cell to write.
    if (sameCells(want, s.cells[r])) return;
    int first = sameCellsUpTo(want, s.cells[r], 0);
    while (first < ScreenColumns && !needsWrite(want[first], s.cells[r][first])) ++first;
    if (first == ScreenColumns) return;
    // From blankFrom on the row must show blanks, which need writing only
    // where the terminal shows something else: from eraseFrom on.
    const int blankFrom = blankEnd(want, first);
    const int eraseFrom = blanksUpTo(s.cells[r], blankFrom);
    if (!s.color || eraseFrom == ScreenColumns) {
        // Nothing to erase: cell by cell is the only way.
        writeCells(s, out, r, want, first, ScreenColumns);
        return;
    }
    // Both ways write the cells before eraseFrom alike: they part there.
    writeCells(s, out, r, want, first, eraseFrom);
    // The erase is weighed from where the cursor is now; writing the rest
    // cell by cell changes only the row's cells besides the cursor, which
    // is kept to go back to.
    std::string bytes;
    const bool moves = s.row != r || s.column != eraseFrom;
    if (moves) appendMove(s, bytes, r, eraseFrom, cursorMove(s, r, eraseFrom));
    const std::uint8_t eraseColor = calmBeforeErase(s.color, bytes, *s.color);
    bytes += "\x1b[K";
    const Cursor before(s);
    const std::size_t written = out.size();
    writeCells(s, out, r, want, eraseFrom, ScreenColumns);
    if (bytes.size() < out.size() - written) {
        out.resize(written);
        out += bytes;
        before.restore(s);
        if (moves) place(s, r, eraseFrom);
        s.color = eraseColor;
        for (int c = eraseFrom; c < ScreenColumns; ++c) s.cells[r][c] = WireCell{' ', eraseColor};
    }
}

struct Drawing {
    State state;
    std::string bytes;
};

// Every row made to show the target, then the cursor where the model's is.
void drawScreen(State& s, std::string& out, const Grid& target, int row, int column) {
    for (int r = 0; r < ScreenRows; ++r) drawRow(s, out, r, target[r]);
    moveTo(s, out, row, column);
}

// What a clear needs the colour to be: that of the first visible cell, so
// that it needs no second sequence.
std::uint8_t firstColor(const Grid& target, std::uint8_t otherwise) {
    for (const Row& cells : target)
        for (const WireCell& cell : cells)
            if (cell.ch != 0 && visible(cell)) return cell.color;
    return otherwise;
}

// Whether a drawing is to be taken over one weighed before it: the bytes
// that land where meant on a terminal of either height win, then the
// fewest bytes; where they are alike, the one weighed first.
bool better(const State& s, const std::string& bytes, const State& than, const std::string& thanBytes) {
    if (s.unreliable != than.unreliable) return !s.unreliable;
    return bytes.size() < thanBytes.size();
}

}  // namespace

std::string colorSequence(std::optional<std::uint8_t> from, std::uint8_t to) {
    if (from == to) return {};
    const bool reset = !from || (isBold(*from) && !isBold(to)) || (isBlinking(*from) && !isBlinking(to));
    // At most "ESC[0;1;5;3n;40m": short enough to be built in place.
    std::string sequence = "\x1b[";
    const auto part = [&sequence](std::string_view text) {
        if (sequence.size() > 2) sequence += ';';
        sequence += text;
    };
    if (reset) part("0");
    if (isBold(to) && (reset || !isBold(*from))) part("1");
    if (isBlinking(to) && (reset || !isBlinking(*from))) part("5");
    const char hue[] = {'3', AnsiHue[to & 7]};
    if (reset || (*from & 7) != (to & 7)) part({hue, sizeof hue});
    if (reset) part("40");
    sequence += 'm';
    return sequence;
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

void WireRenderer::makeTarget() {
    const auto& bytes = WireBytes[shown_.encoding == WireEncoding::Utf8];
    const int overlayRow = shown_.height == Height::RowShort ? LastRow - 1 : LastRow;
    std::size_t visibleCells = 0;
    for (int r = 0; r < ScreenRows; ++r) {
        Row& row = target_[r];
        if (r == overlayRow && overlay_) {
            row = *overlay_;
            visibleCells += static_cast<std::size_t>(std::count_if(row.begin(), row.end(), visible));
            continue;
        }
        // A known cell never goes on the wire as 0, which marks an unknown one.
        const Cell* cells = &screen_.cell(r, 0);
        for (int c = 0; c < ScreenColumns; ++c) {
            const Cell cell = cells[c];
            const unsigned char ch = bytes[cell.ch];
            row[c] = cell.known ? WireCell{ch, cell.color} : WireCell{};
            visibleCells += cell.known && ch != ' ';
        }
    }
    targetVisible_ = visibleCells;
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

// The drawing over what the terminal shows, made on that state itself;
// only where the screen scrolled are there two such to weigh (as it is,
// and scrolled as the model scrolled), the first made on a copy. Whether
// there was one: what the terminal shows counts only once a clear has
// fixed where it is, when the model has been cleared since.
bool WireRenderer::drawOverShown(std::string& bytes) {
    const int row = screen_.row(), column = screen_.column();
    const int scrolls = scrollsPending();
    // A new screen after the terminal may have lost its first row starts
    // with a clear, or the row it shares with the screen before stays lost.
    const bool newScreenAfterTopLost = shown_.topLost && screen_.clears() != clearsSeen_;
    const bool fromShown = (shown_.cleared || screen_.clears() == 0) && !newScreenAfterTopLost;
    const bool plain = fromShown && (scrolls == 0 || screen_.clears() > 0);
    const bool scrolled = fromShown && scrolls > 0;
    // A copy of the terminal's state is 4 kB: on the heap, where it is
    // made only when it is weighed, not on every flush's stack.
    std::unique_ptr<Drawing> unscrolled;
    if (plain && scrolled) {
        unscrolled = std::make_unique<Drawing>(Drawing{shown_, {}});
        drawScreen(unscrolled->state, unscrolled->bytes, target_, row, column);
    }
    if (scrolled) scroll(shown_, bytes, scrolls);
    if (plain || scrolled) drawScreen(shown_, bytes, target_, row, column);
    if (unscrolled && !better(shown_, bytes, unscrolled->state, unscrolled->bytes)) {
        shown_ = unscrolled->state;
        bytes = std::move(unscrolled->bytes);
    }
    return plain || scrolled;
}

// A clear and the screen drawn afresh, where it is the only way or may be
// cheaper: it costs at least the clear and a byte for each visible cell,
// and mostly a few changed cells cost less.
bool WireRenderer::drawAfresh(std::string& bytes, bool drawn, std::optional<std::uint8_t> colorBefore) {
    const int row = screen_.row(), column = screen_.column();
    if (!drawn) {
        clearScreen(shown_, bytes, firstColor(target_, screen_.clearColor()));
        drawScreen(shown_, bytes, target_, row, column);
        return true;
    }
    if (!shown_.unreliable && bytes.size() <= 7 + targetVisible_) return false;
    const auto fresh = std::make_unique<Drawing>();
    fresh->state.encoding = shown_.encoding;
    fresh->state.height = shown_.height;
    fresh->state.color = colorBefore;
    clearScreen(fresh->state, fresh->bytes, firstColor(target_, screen_.clearColor()));
    drawScreen(fresh->state, fresh->bytes, target_, row, column);
    if (!better(fresh->state, fresh->bytes, shown_, bytes)) return false;
    shown_ = fresh->state;
    bytes = std::move(fresh->bytes);
    return true;
}

void WireRenderer::flush() {
    if (muted_) return;
    makeTarget();
    shown_.unreliable = false;
    const std::optional<std::uint8_t> colorBefore = shown_.color;
    std::string bytes;
    const bool drawn = drawOverShown(bytes);
    // The model has been cleared: every cell is known. Before that a clear
    // is only for a drawing that went to a first row the terminal may have
    // scrolled away, which nothing else can mend.
    const bool clears = (screen_.clears() > 0 || shown_.unreliable) && drawAfresh(bytes, drawn, colorBefore);
    if (askRows_ && clears) {
        // Where the cursor stops on its way to the bottom right is the
        // terminal's last row; the clear after the question puts it back.
        bytes.insert(0, "\x1b[255;255H\x1b[6n");
        askRows_ = false;
        rowsAsked_ = true;
    }
    if (bell_) bytes += '\a';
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
