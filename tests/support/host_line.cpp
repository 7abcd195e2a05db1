#include "host_line.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace tavoril::test {

namespace {

termios cookedModes() {
    termios t{};
    t.c_iflag = ICRNL | IXON;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

// The pointers lead into `words`, so that list must stay alive and unchanged until execve, which
// also needs the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

HostLine startOnHostLine(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, const std::filesystem::path& folder,
                         unsigned short rows, unsigned short columns, InheritedDescriptor inherited) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(words);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp = pointersTo(variables);
    const std::string where = folder.string();

    HostLine line;
    termios modes = cookedModes();
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (openpty(&line.master, &line.slave, nullptr, &modes, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(line.master, F_SETFD, FD_CLOEXEC);
    line.forked = std::chrono::steady_clock::now();
    line.pid = fork();
    if (line.pid < 0) {
        close(line.master);
        close(line.slave);
        throw std::runtime_error("fork failed");
    }
    if (line.pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGHUP, SIGTERM, SIGPIPE, SIGXFSZ, SIGINT}) signal(sig, SIG_DFL);
        setsid();
        ioctl(line.slave, TIOCSCTTY, 0);
        dup2(line.slave, 0);
        dup2(line.slave, 1);
        dup2(line.slave, 2);
        if (inherited.fd >= 0) {
            if (inherited.fd == inherited.as) fcntl(inherited.as, F_SETFD, 0);
            dup2(inherited.fd, inherited.as);
            closefrom(inherited.as + 1);
            for (int fd = 3; fd < inherited.as; ++fd) close(fd);
        } else {
            closefrom(3);
        }
        if (chdir(where.c_str()) != 0) _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    fcntl(line.slave, F_SETFD, FD_CLOEXEC);
    return line;
}

}  // namespace tavoril::test
