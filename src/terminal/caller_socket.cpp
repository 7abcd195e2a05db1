#include "terminal/caller_socket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>

#include <string>

#include "run/failure_log.hpp"

namespace tavoril {

namespace {

// Far above any descriptor a process is let have.
constexpr long HighestDescriptor = 1L << 24;

// Digits alone, blanks around them allowed.
std::optional<long> descriptorNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    long n = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
        if (n > HighestDescriptor) return std::nullopt;
    }
    return n;
}

// A socket that is listening, or of datagrams, carries no caller.
bool isConnectedStreamSocket(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM) return false;
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
}

}  // namespace

std::optional<int> callersSocket(std::string_view handle) {
    const std::optional<long> number = descriptorNumber(handle);
    if (!number || *number <= 2) return std::nullopt;
    const int fd = static_cast<int>(*number);
    if (isConnectedStreamSocket(fd)) return fd;
    logNotice("The drop file names descriptor " + std::to_string(fd) +
              " as the caller's socket, but it is none here: standard input and output are used");
    return std::nullopt;
}

}  // namespace tavoril
