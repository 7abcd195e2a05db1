#pragma once
// One text file open for reading: lines and numbers taken from a buffered
// descriptor. A line ends at CR LF, a lone CR or a lone LF (or, for a
// host's drop file, as its first line ends: file_access.hpp); Ctrl-Z ends
// the data as the physical end does. A UTF-8 byte-order mark before the first
// line is no part of it, and a NUL in a line is read as a blank.
//
// Only a regular file is read: a FIFO, a device or a folder in its place
// fails at once (75) instead of blocking the program or feeding it without
// end, and the open itself never waits. A line longer than MaxLineLength
// fails (9), so a file without line ends cannot fill the memory.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.hpp"
#include "files/leased_file.hpp"

namespace tavoril {

// Past the longest value of any of our files, with room to spare: a typed
// line is at most 255 characters, a drop-file line a name or a path.
inline constexpr std::size_t MaxLineLength = 4096;

class InputFile {
public:
    // 53, 76, 75 or 64 when the file cannot be opened for reading; 75 too
    // for a symbolic link unless links are followed.
    static std::unique_ptr<InputFile> open(const std::string& name, Links links,
                                           LineEnds lineEnds = LineEnds::AnyOf);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Both fail with 62 when nothing is left to read, and with 9 past
    // MaxLineLength.
    std::string readLine();
    // The next line added to the end of `text`; its length.
    std::size_t appendLine(std::string& text);
    // The next `count` lines added one after another to the end of `text`,
    // and after each the length of `text` added to `ends`. Reserved room
    // in `text` for what the file holds and 16 bytes more makes it quicker.
    void appendLines(std::string& text, std::vector<std::uint32_t>& ends, std::size_t count);
    float readNumber();
    bool atEnd();
    // The file's length when it was opened.
    std::size_t size() const { return size_; }
    // How many of its bytes have been taken: where the next line starts.
    std::size_t position() const { return before_ + pos_; }
    // The file as it was opened, leased (leased_file.hpp); nothing where
    // it cannot be.
    std::optional<LeasedFile> lease() const;

private:
    InputFile(int fd, std::string name, std::size_t size, LineEnds lineEnds);
    int peek();  // the next byte, or -1 at the end of the data
    void advance() { ++pos_; }
    void skipLineEnd();
    void skipOtherLineEnd();
    std::size_t appendPlainLines(std::string& text, std::vector<std::uint32_t>& ends, std::size_t count);
    void skipByteOrderMark();
    // A line by LineEnds::AsTheFirstLine, and the byte its lines end at.
    std::size_t appendOwnLine(std::string& text);
    char firstLineEnd() const;

    int fd_;
    std::string name_;
    std::size_t size_;
    timespec modified_{};  // when the file was last written, as opened
    std::size_t before_ = 0;  // the bytes taken before those in the buffer
    LineEnds lineEnds_;
    char ownLineEnd_ = 0;  // for AsTheFirstLine, once the first line is read
    // A read fills BufferSize bytes at most; the rest is room for a scan
    // that looks at 16 bytes at a time.
    static constexpr std::size_t BufferSize = 4096;
    std::array<char, BufferSize + 16> buffer_{};
    size_t pos_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
};

// Lines an InputFile read whole from a file whose lines end in any of
// the ways (LineEnds::AnyOf), taken again from their bytes as it took
// them: each appended to `text`, and after each the length of `text`
// added to `ends`. The bytes begin a line; no Ctrl-Z ends them early;
// sixteen bytes of any kind follow them, for the scan.
void appendLinesOf(std::string_view bytes, std::string& text, std::vector<std::uint32_t>& ends);

// A file of our own read to its end for a reader that must never stop a
// program, a piece at a time, each handed to `take`, which returns false
// to stop. False (never a failure) when it stopped, or when the file is
// missing, cannot be read, or is a link, a FIFO, a device or a folder.
bool readPieces(const std::string& name, const std::function<bool(std::string_view)>& take);

// A small file of our own, opened now and read when it is asked for: what
// it held when it was opened, since our files are never written in place
// but replaced whole. Opened as readPieces opens it; holds none where that
// opens none.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(const std::string& name);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;

    // Its whole, byte for byte: nothing when none is held, it cannot be
    // read, or it holds more than `limit` bytes.
    std::optional<std::string> read(std::size_t limit) const;

private:
    int fd_ = -1;
};

// The whole of a small file of our own, read now, as HeldFile reads it.
std::optional<std::string> readSmallFile(const std::string& name, std::size_t limit);

}  // namespace tavoril
