#include "common/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/failure.hpp"
#include "common/numbers.hpp"

namespace tavoril {

namespace {

constexpr int CtrlZ = 26;

bool validName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

}  // namespace

std::unique_ptr<InputFile> InputFile::open(const std::string& name) {
    if (!validName(name)) fail(ErrBadFileName, "openInput");
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(errorForOpen(errno, name), "openInput");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(ErrPathFileAccess, "openInput");
    }
    return std::unique_ptr<InputFile>(new InputFile(fd, name));
}

InputFile::InputFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

InputFile::~InputFile() { ::close(fd_); }

int InputFile::peek() {
    if (ended_) return -1;
    if (pos_ == length_) {
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) fail(errorForOpen(errno, name_), "read");
        pos_ = 0;
        length_ = static_cast<size_t>(got);
        if (got == 0) {
            ended_ = true;
            return -1;
        }
    }
    const auto byte = static_cast<unsigned char>(buffer_[pos_]);
    if (byte == CtrlZ) {
        ended_ = true;
        return -1;
    }
    return byte;
}

bool InputFile::atEnd() { return peek() < 0; }

void InputFile::skipLineEnd() {
    if (peek() == '\r') {
        advance();
        if (peek() == '\n') advance();
    } else if (peek() == '\n') {
        advance();
    }
}

std::string InputFile::readLine() {
    if (atEnd()) fail(ErrInputPastEnd, "readLine");
    std::string line;
    // The line's bytes are taken a buffer's run at a time.
    while (peek() >= 0) {
        const char* from = buffer_.data() + pos_;
        const char* end = buffer_.data() + length_;
        const char* stop = std::find_if(from, end, [](char ch) { return ch == '\r' || ch == '\n' || ch == CtrlZ; });
        line.append(from, stop);
        pos_ += static_cast<size_t>(stop - from);
        if (stop != end) break;
    }
    skipLineEnd();
    return line;
}

float InputFile::readNumber() {
    if (atEnd()) fail(ErrInputPastEnd, "readNumber");
    while (peek() == ' ') advance();
    std::string token;
    for (int ch = peek(); ch >= 0 && ch != ' ' && ch != ',' && ch != '\r' && ch != '\n'; ch = peek()) {
        token += static_cast<char>(ch);
        advance();
    }
    // The rest of the number's line, so that the next readLine starts on
    // the following one.
    while (peek() == ' ') advance();
    if (peek() == ',') {
        advance();
    } else {
        skipLineEnd();
    }
    return parseNumber(token);
}

}  // namespace tavoril
