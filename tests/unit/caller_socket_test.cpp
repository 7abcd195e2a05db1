// Which drop-file handles name the caller's own socket: only an open,
// connected stream socket above the standard descriptors.

#include "terminal/caller_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace tavoril {
namespace {

// Descriptors made for a case, closed when it is done.
struct Descriptors {
    ~Descriptors() {
        for (int fd : open)
            if (fd >= 0) close(fd);
    }
    int keep(int fd) {
        open.push_back(fd);
        return fd;
    }
    std::vector<int> open;
};

int loopbackListener(Descriptors& fds, sockaddr_in& address) {
    const int listener = fds.keep(socket(AF_INET, SOCK_STREAM, 0));
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        ADD_FAILURE() << "no loopback listener";
    return listener;
}

TEST(CallersSocket, OnlyAConnectedStreamSocketAboveTheStandardDescriptors) {
    const test::TempDir dir;
    Descriptors fds;
    sockaddr_in address{};
    const int listener = loopbackListener(fds, address);
    const int caller = fds.keep(socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int board = fds.keep(accept(listener, nullptr, nullptr));
    int pair[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    fds.keep(pair[0]);
    fds.keep(pair[1]);
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(pipe(pipeEnds), 0);
    fds.keep(pipeEnds[0]);
    fds.keep(pipeEnds[1]);
    const int datagrams = fds.keep(socket(AF_INET, SOCK_DGRAM, 0));
    const int file = fds.keep(open("TAVORIL.CFG", O_CREAT | O_RDWR, 0600));
    const int closed = fds.keep(dup(file));
    close(closed);
    fds.open.back() = -1;

    const struct {
        std::string handle;
        std::optional<int> socket;
        bool noted;  // the board meant to hand one over
    } cases[] = {
        {std::to_string(board), board, false},
        {std::string(" ").append(std::to_string(board)).append(" "), board, false},
        {std::to_string(pair[0]), pair[0], false},
        {"-1", std::nullopt, false},
        {"0", std::nullopt, false},
        {"1", std::nullopt, false},
        {"2", std::nullopt, false},
        {"", std::nullopt, false},
        {"COM1", std::nullopt, false},
        {std::to_string(board) + "x", std::nullopt, false},
        {"99999999999999999999", std::nullopt, false},
        {std::to_string(listener), std::nullopt, true},
        {std::to_string(datagrams), std::nullopt, true},
        {std::to_string(pipeEnds[1]), std::nullopt, true},
        {std::to_string(file), std::nullopt, true},
        {std::to_string(closed), std::nullopt, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(callersSocket(c.handle), c.socket) << "'" << c.handle << "'";
        const std::string log = test::takeEventLog(dir.path());
        EXPECT_EQ(log.find("names descriptor " + std::to_string(std::atoi(c.handle.c_str())) + " as the caller's socket") !=
                      std::string::npos,
                  c.noted)
            << "'" << c.handle << "': " << log;
    }
}

}  // namespace
}  // namespace tavoril
