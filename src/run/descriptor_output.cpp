#include "run/descriptor_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tavoril {

namespace {

void ignoreFileSizeLimit() {
    static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    static_cast<void>(ignored);
}

}  // namespace

std::size_t writeAll(int fd, std::string_view bytes, const std::function<bool()>& whenFull) {
    ignoreFileSizeLimit();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!whenFull || !whenFull()) return sent;
        } else {
            if (n == 0) errno = ENOSPC;
            return sent;
        }
    }
    return sent;
}

}  // namespace tavoril
