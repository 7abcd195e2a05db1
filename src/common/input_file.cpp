#include "common/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/failure.hpp"
#include "common/numbers.hpp"

namespace tavoril {

namespace {

constexpr int CtrlZ = 26;

bool validName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

// The first byte in [from, end) that stops a run of a line's text: CR and
// LF end the line, Ctrl-Z the data, and a NUL is read as a blank. Sixteen
// bytes are looked at in one step where the processor can; the buffer has
// room for a step that starts just before `end`, and what lies past it is
// ignored.
const char* runEnd(const char* from, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(static_cast<char>(CtrlZ));
    const __m128i nul = _mm_setzero_si128();
    for (; from < end; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, eof), _mm_cmpeq_epi8(bytes, nul)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0) return std::min(from + __builtin_ctz(mask), end);
    }
    return end;
#else
    while (from != end && *from != '\r' && *from != '\n' && *from != CtrlZ && *from != '\0') ++from;
    return from;
#endif
}

constexpr int NotRegular = -2;

// The file open for reading without waiting: -1 with errno when it cannot
// be opened (ELOOP for a link where links are refused), NotRegular for a
// FIFO, a device or a folder, which are closed again at once.
int openRegular(const std::string& name, Links links, struct stat& info) {
    // Not waiting is for the open only (a FIFO would wait for a writer);
    // a regular file never waits to be read.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refused ? O_NOFOLLOW : 0);
    const int fd = ::open(name.c_str(), flags);
    if (fd < 0) return -1;
    const int blocking = ::fcntl(fd, F_GETFL) & ~O_NONBLOCK;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, blocking) != 0) {
        ::close(fd);
        return NotRegular;
    }
    return fd;
}

}  // namespace

std::unique_ptr<InputFile> InputFile::open(const std::string& name, Links links, LineEnds lineEnds) {
    if (!validName(name)) fail(ErrBadFileName, "openInput");
    struct stat info {};
    const int fd = openRegular(name, links, info);
    if (fd == NotRegular) fail(ErrPathFileAccess, "openInput");
    if (fd < 0) {
        // ELOOP from a refused link is a file we may not open this way;
        // from a path whose folders loop it is a path that leads nowhere.
        const int err = errno;
        const bool refusedLink = err == ELOOP && links == Links::Refused &&
                                 ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        fail(refusedLink ? ErrPathFileAccess : errorForOpen(err, name), "openInput");
    }
    auto file =
        std::unique_ptr<InputFile>(new InputFile(fd, name, static_cast<std::size_t>(info.st_size), lineEnds));
    file->skipByteOrderMark();
    return file;
}

bool readPieces(const std::string& name, const std::function<bool(std::string_view)>& take) {
    if (!validName(name)) return false;
    struct stat info {};
    const int fd = openRegular(name, Links::Refused, info);
    if (fd < 0) return false;
    std::array<char, 4096> piece{};
    ssize_t got = 1;
    bool taking = true;
    while (got != 0 && taking) {
        got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno != EINTR) break;
        if (got > 0) taking = take(std::string_view(piece.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    return got >= 0 && taking;
}

std::optional<std::string> readSmallFile(const std::string& name, std::size_t limit) {
    std::string bytes;
    // Read to its end, whatever its size was: one past the limit is none.
    const bool read = readPieces(name, [&](std::string_view piece) {
        if (bytes.size() + piece.size() > limit) return false;
        bytes += piece;
        return true;
    });
    if (!read) return std::nullopt;
    return bytes;
}

InputFile::InputFile(int fd, std::string name, std::size_t size, LineEnds lineEnds)
    : fd_(fd), name_(std::move(name)), size_(size), lineEnds_(lineEnds) {}

InputFile::~InputFile() { ::close(fd_); }

int InputFile::peek() {
    if (ended_) return -1;
    if (pos_ == length_) {
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_.data(), BufferSize);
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

// Editors that save "UTF-8 with BOM" put these three bytes before the
// first line; a regular file gives them in its first read.
void InputFile::skipByteOrderMark() {
    static constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (peek() >= 0 && std::string_view(buffer_.data(), length_).substr(0, Mark.size()) == Mark) pos_ = Mark.size();
}

void InputFile::skipLineEnd() {
    // The usual CR LF, both already read: taken in one step.
    if (pos_ + 1 < length_ && buffer_[pos_] == '\r' && buffer_[pos_ + 1] == '\n') {
        pos_ += 2;
        return;
    }
    if (peek() == '\r') {
        advance();
        if (peek() == '\n') advance();
    } else if (peek() == '\n') {
        advance();
    }
}

std::string InputFile::readLine() {
    std::string line;
    appendLine(line);
    return line;
}

std::size_t InputFile::appendLine(std::string& text) {
    if (atEnd()) fail(ErrInputPastEnd, "readLine");
    if (lineEnds_ == LineEnds::AsTheFirstLine) return appendOwnLine(text);
    const std::size_t start = text.size();
    // The line's bytes are taken a buffer's run at a time.
    while (peek() >= 0) {
        const char* from = buffer_.data() + pos_;
        const char* stop = runEnd(from, buffer_.data() + length_);
        text.append(from, stop);
        pos_ += static_cast<size_t>(stop - from);
        const bool blank = pos_ < length_ && *stop == '\0';
        if (blank) {
            text += ' ';
            advance();
        }
        if (text.size() - start > MaxLineLength) fail(ErrSubscriptOutOfRange, "readLine");
        if (pos_ < length_ && !blank) break;
    }
    skipLineEnd();
    return text.size() - start;
}

// The first line's end is in the first read (a host's first line is a
// port, a number or a name, never 4 KiB); where none is there, LF.
char InputFile::firstLineEnd() const {
    for (std::size_t i = pos_; i < length_; ++i) {
        if (buffer_[i] == '\n' || buffer_[i] == CtrlZ) return '\n';
        if (buffer_[i] != '\r') continue;
        // A CR last in a full read may have its LF in the next one.
        const bool lfAfter = i + 1 < length_ ? buffer_[i + 1] == '\n' : length_ == BufferSize;
        return lfAfter ? '\n' : '\r';
    }
    return '\n';
}

// Byte by byte: drop files are a few lines long.
std::size_t InputFile::appendOwnLine(std::string& text) {
    if (ownLineEnd_ == 0) ownLineEnd_ = firstLineEnd();
    const std::size_t start = text.size();
    for (int ch = peek(); ch >= 0 && ch != ownLineEnd_; ch = peek()) {
        text += ch == 0 ? ' ' : static_cast<char>(ch);
        advance();
        // One byte more may be the CR of a CR LF.
        if (text.size() - start > MaxLineLength + 1) fail(ErrSubscriptOutOfRange, "readLine");
    }
    if (peek() >= 0) advance();
    if (ownLineEnd_ == '\n' && text.size() > start && text.back() == '\r') text.pop_back();
    if (text.size() - start > MaxLineLength) fail(ErrSubscriptOutOfRange, "readLine");
    return text.size() - start;
}

float InputFile::readNumber() {
    if (atEnd()) fail(ErrInputPastEnd, "readNumber");
    while (peek() == ' ') advance();
    std::string token;
    for (int ch = peek(); ch >= 0 && ch != ' ' && ch != ',' && ch != '\r' && ch != '\n'; ch = peek()) {
        if (token.size() == MaxLineLength) fail(ErrSubscriptOutOfRange, "readNumber");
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
