#include "files/text_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "run/failure.hpp"
#include "files/input_file.hpp"
#include "text/numbers.hpp"
#include "files/safe_output.hpp"
#include "text/storable_text.hpp"

namespace tavoril {

namespace {

constexpr std::string_view CrLf = "\r\n";

struct Slot {
    std::unique_ptr<InputFile> input;
    std::unique_ptr<SafeOutput> output;
    std::size_t lineLength = 0;  // of the output line being written
    bool isOpen() const { return input || output; }
};

// File numbers 1 and 2. Whatever is still open when the process ends is
// closed, and an unfinished output file dropped.
std::array<Slot, 2> slots;

Slot& slotOf(int fileNumber, const char* where) {
    if (fileNumber < 1 || fileNumber > static_cast<int>(slots.size())) fail(ErrSubscriptOutOfRange, where);
    return slots[static_cast<size_t>(fileNumber - 1)];
}

Slot& freeSlot(int fileNumber, const char* where) {
    Slot& slot = slotOf(fileNumber, where);
    if (slot.isOpen()) fail(ErrPathFileAccess, where);
    return slot;
}

template <class Operation>
auto onInput(int fileNumber, const char* where, Operation operation) {
    Slot& slot = slotOf(fileNumber, where);
    if (!slot.input) fail(ErrPathFileAccess, where);
    return operation(*slot.input);
}

template <class Operation>
void onOutput(int fileNumber, const char* where, Operation operation) {
    Slot& slot = slotOf(fileNumber, where);
    if (!slot.output) fail(ErrPathFileAccess, where);
    operation(slot);
}

}  // namespace

void TextFile::openInput(int fileNumber, const std::string& name, Links links, LineEnds lineEnds) {
    freeSlot(fileNumber, "openInput").input = InputFile::open(name, links, lineEnds);
}

void TextFile::openOutput(int fileNumber, const std::string& name, FileAccess access) {
    freeSlot(fileNumber, "openOutput").output = std::make_unique<SafeOutput>(name, access);
}

bool TextFile::exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

void TextFile::checkWritable(const std::string& name) { SafeOutput::checkWritable(name); }

namespace {

// The bytes a line is stored as, against those held: a byte no line can
// hold is written as a blank.
bool storedAs(std::string_view line, std::string_view held) {
    if (line == held) return true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (held[i] != line[i] && !(held[i] == ' ' && unstorable(line[i]))) return false;
    }
    return true;
}

}  // namespace

bool TextFile::holdsExactly(const std::string& name, const std::vector<std::string_view>& lines) {
    // The file a piece at a time against the lines, each followed by its
    // line end: no copy of either is made.
    std::size_t line = 0;
    std::size_t at = 0;  // into the line and its line end
    const bool same = readPieces(name, [&](std::string_view piece) {
        while (!piece.empty()) {
            if (line == lines.size()) return false;
            const std::string_view text = lines[line];
            const bool inText = at < text.size();
            const std::string_view expected = inText ? text.substr(at) : CrLf.substr(at - text.size());
            const std::size_t n = std::min(expected.size(), piece.size());
            const bool matches = inText ? storedAs(expected.substr(0, n), piece.substr(0, n))
                                        : expected.substr(0, n) == piece.substr(0, n);
            if (!matches) return false;
            piece.remove_prefix(n);
            at += n;
            if (at == text.size() + CrLf.size()) {
                ++line;
                at = 0;
            }
        }
        return true;
    });
    return same && line == lines.size();
}

std::string TextFile::readLine(int fileNumber) {
    return onInput(fileNumber, "readLine", [](InputFile& file) { return file.readLine(); });
}

std::size_t TextFile::appendLines(int fileNumber, std::string& text, std::vector<std::uint32_t>& ends,
                                  std::size_t count) {
    return onInput(fileNumber, "readLine", [&](InputFile& file) {
        file.appendLines(text, ends, count);
        return file.position();
    });
}

float TextFile::readNumber(int fileNumber) {
    return onInput(fileNumber, "readNumber", [](InputFile& file) { return file.readNumber(); });
}

bool TextFile::atEnd(int fileNumber) {
    return onInput(fileNumber, "atEnd", [](InputFile& file) { return file.atEnd(); });
}

std::size_t TextFile::position(int fileNumber) {
    return onInput(fileNumber, "position", [](const InputFile& file) { return file.position(); });
}

std::optional<LeasedFile> TextFile::lease(int fileNumber) {
    return onInput(fileNumber, "lease", [](const InputFile& file) { return file.lease(); });
}

std::size_t TextFile::size(int fileNumber) {
    return onInput(fileNumber, "size", [](const InputFile& file) { return file.size(); });
}

void TextFile::writeText(int fileNumber, std::string_view text) {
    // The last guards: a value with a line end in it would shift every line
    // after it when the file is read back, and a line longer than a reader
    // takes would make the whole file unreadable. Failing drops the file
    // unwritten, the old one kept.
    onOutput(fileNumber, "writeText", [&](Slot& slot) {
        slot.lineLength += text.size();
        if (slot.lineLength > MaxLineLength) fail(ErrSubscriptOutOfRange, "writeText");
        slot.output->write(storableText(text));
    });
}

void TextFile::writeNumber(int fileNumber, float x) { writeText(fileNumber, formatNumber(x)); }

void TextFile::endLine(int fileNumber) {
    onOutput(fileNumber, "endLine", [](Slot& slot) {
        slot.output->write(CrLf);
        slot.lineLength = 0;
    });
}

void TextFile::close(int fileNumber) {
    Slot& slot = slotOf(fileNumber, "close");
    if (slot.output) slot.output->commit();
    slot = Slot{};
}

void TextFile::closeAll() {
    for (int number = 1; number <= static_cast<int>(slots.size()); ++number) close(number);
}

void TextFile::abandonAll() {
    for (Slot& slot : slots) slot = Slot{};
}

}  // namespace tavoril
