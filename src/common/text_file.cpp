#include "common/text_file.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "common/failure.hpp"
#include "common/input_file.hpp"
#include "common/numbers.hpp"
#include "common/safe_output.hpp"
#include "common/storable_text.hpp"

namespace tavoril {

namespace {

// At most one pointer is set, since an open requires both to be null.
struct Slot {
    std::unique_ptr<InputFile> input;
    std::unique_ptr<SafeOutput> output;
    bool isOpen() const { return input || output; }
};

// File numbers 1 and 2. Whatever is still open when the process ends is
// closed, and an unfinished output file dropped.
std::array<Slot, 2> slots;

// Numbers 1 and 2 map to indexes 0 and 1; 0 or 3 fails before the array is touched.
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
    operation(*slot.output);
}

}  // namespace

// The right side of an assignment is evaluated first, so the file is opened before the slot is
// checked: with both at fault, the open's error is reported.
void TextFile::openInput(int fileNumber, const std::string& name, Links links) {
    freeSlot(fileNumber, "openInput").input = InputFile::open(name, links);
}

void TextFile::openOutput(int fileNumber, const std::string& name, FileAccess access) {
    freeSlot(fileNumber, "openOutput").output = std::make_unique<SafeOutput>(name, access);
}

// Only ENOENT counts as absent; another lstat error, such as EACCES, still answers true.
bool TextFile::exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

void TextFile::checkWritable(const std::string& name) { SafeOutput::checkWritable(name); }

std::string TextFile::readLine(int fileNumber) {
    return onInput(fileNumber, "readLine", [](InputFile& file) { return file.readLine(); });
}

void TextFile::appendLines(int fileNumber, std::string& text, std::vector<std::uint32_t>& ends, std::size_t count) {
    onInput(fileNumber, "readLine", [&](InputFile& file) { file.appendLines(text, ends, count); });
}

float TextFile::readNumber(int fileNumber) {
    return onInput(fileNumber, "readNumber", [](InputFile& file) { return file.readNumber(); });
}

bool TextFile::atEnd(int fileNumber) {
    return onInput(fileNumber, "atEnd", [](InputFile& file) { return file.atEnd(); });
}

std::size_t TextFile::size(int fileNumber) {
    return onInput(fileNumber, "size", [](const InputFile& file) { return file.size(); });
}

void TextFile::writeText(int fileNumber, std::string_view text) {
    // The last guard: a value with a line end in it would shift every line
    // after it when the file is read back.
    onOutput(fileNumber, "writeText", [&](SafeOutput& file) { file.write(storableText(text)); });
}

void TextFile::writeNumber(int fileNumber, float x) { writeText(fileNumber, formatNumber(x)); }

void TextFile::endLine(int fileNumber) {
    onOutput(fileNumber, "endLine", [](SafeOutput& file) { file.write("\r\n"); });
}

// The commit must come before the reset, because destroying an uncommitted output drops it. An
// input file is just released, and closing an empty slot does nothing.
void TextFile::close(int fileNumber) {
    Slot& slot = slotOf(fileNumber, "close");
    if (slot.output) slot.output->commit();
    slot = Slot{};
}

// Files are committed one by one, 1 before 2, not as a single step.
void TextFile::closeAll() {
    for (int number = 1; number <= static_cast<int>(slots.size()); ++number) close(number);
}

// Resetting without commit() is what discards the output.
void TextFile::abandonAll() {
    for (Slot& slot : slots) slot = Slot{};
}

}  // namespace tavoril
