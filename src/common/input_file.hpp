#pragma once
// One text file open for reading: lines and numbers taken from a buffered
// descriptor. A line ends at CR LF, a lone CR or a lone LF; Ctrl-Z ends the
// data as the physical end does.

#include <array>
#include <memory>
#include <string>

namespace tavoril {

class InputFile {
public:
    // 53, 76, 75 or 64 when the file cannot be opened for reading.
    static std::unique_ptr<InputFile> open(const std::string& name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Both fail with 62 when nothing is left to read.
    std::string readLine();
    float readNumber();
    bool atEnd();

private:
    InputFile(int fd, std::string name);
    int peek();  // the next byte, or -1 at the end of the data
    void advance() { ++pos_; }
    void skipLineEnd();

    int fd_;
    std::string name_;
    std::array<char, 4096> buffer_{};
    size_t pos_ = 0;
    size_t length_ = 0;
    bool ended_ = false;
};

}  // namespace tavoril
