#include "files/input_file.hpp"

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

#include "files/file_errors.hpp"
#include "run/failure.hpp"
#include "text/numbers.hpp"

namespace tavoril {

namespace {

constexpr int CtrlZ = 26;

bool validName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }



bool stopsRun(char ch) { return ch == '\r' || ch == '\n' || ch == CtrlZ || ch == '\0'; }

#if defined(__SSE2__)
// Of the sixteen bytes at `from`, those of at most 26 (a bit each). All
// four bytes that stop a run are below 27; the other control bytes that
// pass are rare in text and looked at one by one.
unsigned lowBytes(__m128i bytes) {
    const __m128i highest = _mm_set1_epi8(static_cast<char>(CtrlZ));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes)));
}

// The first of the marked bytes that stops a run, before `end`; none when
// there is none.
const char* firstStop(const char* from, unsigned marked, const char* end) {
    for (; marked != 0; marked &= marked - 1) {
        const char* at = from + __builtin_ctz(marked);
        if (at >= end) return end;
        if (stopsRun(*at)) return at;
    }
    return nullptr;
}
#endif

// The first byte in [from, end) that stops a run of a line's text: CR and
// LF end the line, Ctrl-Z the data, and a NUL is read as a blank. Sixteen
// bytes are looked at in one step where the processor can; the buffer has
// room for a step that starts just before `end`, and what lies past it is
// ignored.
const char* runEnd(const char* from, const char* end) {
#if defined(__SSE2__)
    for (; from < end; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const char* stop = firstStop(from, lowBytes(bytes), end)) return stop;
    }
    return end;
#else
    return std::find_if(from, end, stopsRun);
#endif
}

// runEnd, the run copied to `out` as it is looked at, with up to fifteen
// bytes past it that `out` must have room for.
const char* copyRun(const char* from, const char* end, char* out) {
#if defined(__SSE2__)
    for (; from < end; from += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        if (const char* stop = firstStop(from, lowBytes(bytes), end)) return stop;
    }
    return end;
#else
    const char* stop = runEnd(from, end);
    std::copy(from, stop, out);
    return stop;
#endif
}

// Out of line, so that the reading of a line needs none of the report's
// text (nor a stack protector for it).
[[noreturn, gnu::noinline]] void lineFails(int code) { fail(code, "readLine"); }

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
    // O_NONBLOCK is the one status flag of those opened with that F_SETFL
    // sets: none at all is the file without it.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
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
    file->modified_ = info.st_mtim;
    file->skipByteOrderMark();
    return file;
}

std::optional<LeasedFile> InputFile::lease() const { return LeasedFile::take(fd_, size_, modified_); }

void appendLinesOf(std::string_view bytes, std::string& text, std::vector<std::uint32_t>& ends) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        // A line's text, a NUL read as a blank, to its end or the bytes'.
        for (;;) {
            const char* stop = runEnd(at, end);
            text.append(at, stop);
            at = stop;
            if (at == end || *at != '\0') break;
            text += ' ';
            ++at;
        }
        if (at < end) at += *at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1;
        ends.push_back(static_cast<std::uint32_t>(text.size()));
    }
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

HeldFile::HeldFile(const std::string& name) {
    if (!validName(name)) return;
    struct stat info {};
    const int fd = openRegular(name, Links::Refused, info);
    if (fd >= 0) fd_ = fd;
}

HeldFile::~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
}

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::optional<std::string> HeldFile::read(std::size_t limit) const {
    if (fd_ < 0) return std::nullopt;
    // Read to its end, whatever its size: one past the limit is none.
    // Mostly a single read takes it all.
    struct stat info {};
    const auto size = ::fstat(fd_, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    std::string bytes(std::min(size, limit) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) return std::nullopt;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> readSmallFile(const std::string& name, std::size_t limit) {
    return HeldFile(name).read(limit);
}

InputFile::InputFile(int fd, std::string name, std::size_t size, LineEnds lineEnds)
    : fd_(fd), name_(std::move(name)), size_(size), lineEnds_(lineEnds) {}

InputFile::~InputFile() { ::close(fd_); }

int InputFile::peek() {
    if (ended_) return -1;
    if (pos_ == length_) {
        before_ += length_;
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
    skipOtherLineEnd();
}

void InputFile::skipOtherLineEnd() {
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
    // Mostly the next byte is already read and begins a line.
    if ((ended_ || pos_ == length_ || buffer_[pos_] == CtrlZ) && atEnd()) lineFails(ErrInputPastEnd);
    if (lineEnds_ == LineEnds::AsTheFirstLine) return appendOwnLine(text);
    const std::size_t start = text.size();
    // The line's bytes are taken a buffer's run at a time, up to its end,
    // a NUL (a blank) or the end of the buffer (read on).
    for (;;) {
        const char* from = buffer_.data() + pos_;
        const char* stop = runEnd(from, buffer_.data() + length_);
        text.append(from, stop);
        pos_ += static_cast<size_t>(stop - from);
        if (text.size() - start > MaxLineLength) lineFails(ErrSubscriptOutOfRange);
        if (pos_ == length_) {
            if (peek() < 0) break;
        } else if (*stop == '\0') {
            text += ' ';
            advance();
        } else {
            break;
        }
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

void InputFile::appendLines(std::string& text, std::vector<std::uint32_t>& ends, std::size_t count) {
    while (count > 0) {
        count -= appendPlainLines(text, ends, count);
        if (count == 0) return;
        // A line of another kind, or one that goes on past the buffer.
        appendLine(text);
        ends.push_back(static_cast<std::uint32_t>(text.size()));
        --count;
    }
}

// Nearly every line of our own files lies whole in the buffer, ends in CR
// LF and holds no NUL: such lines are gathered from the buffer sixteen
// bytes at a time, with no step of their own, and added to `text` at once.
// It stops at the first line that is not like that, which appendLine then
// reads.
std::size_t InputFile::appendPlainLines(std::string& text, std::vector<std::uint32_t>& ends, std::size_t count) {
    if (ended_ || lineEnds_ != LineEnds::AnyOf) return 0;
    // The lines without their ends, a step's room to spare: the rest of
    // the lines, or one longer than the room, are read on from where this
    // stops.
    char gathered[1024];
    const char* in = buffer_.data() + pos_;
    const char* const end = buffer_.data() + length_;
    char* out = gathered;
    std::size_t taken = 0;
    for (; taken < count; ++taken) {
        const char* const fits = in + (gathered + sizeof gathered - 16 - out);
        const char* stop = copyRun(in, std::min(end, fits), out);
        const auto length = static_cast<std::size_t>(stop - in);
        if (length > MaxLineLength || end - stop < 2 || stop[0] != '\r' || stop[1] != '\n') break;
        out += length;
        in = stop + 2;
        ends.push_back(static_cast<std::uint32_t>(text.size() + static_cast<std::size_t>(out - gathered)));
    }
    text.append(gathered, static_cast<std::size_t>(out - gathered));
    pos_ = static_cast<std::size_t>(in - buffer_.data());
    return taken;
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
