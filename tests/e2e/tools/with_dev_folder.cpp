// with_dev_folder FOLDER PROGRAM [ARGUMENTS...]
//
// Runs PROGRAM with FOLDER in place of /dev, in a mount namespace of its
// own: a socket the test listens on at FOLDER/log is then the program's
// /dev/log, its system log, and the machine's own /dev is never touched.
// The program needs nothing else from /dev: its terminal is the
// descriptors it inherits. Ends with 125 where that cannot be done (not
// root, no namespaces), for the test to skip.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int CannotBeDone = 125;

// Mounts made here must not reach the machine's namespace: the mounts they
// sit on are made private first. Inside a chroot the root is often no
// mount point, but /dev then is one of its own.
bool keepMountsPrivate() {
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ||
           mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: with_dev_folder FOLDER PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    if (unshare(CLONE_NEWNS) != 0 || !keepMountsPrivate()) {
        std::perror("with_dev_folder: a mount namespace of its own");
        return CannotBeDone;
    }
    if (mount(argv[1], "/dev", nullptr, MS_BIND, nullptr) != 0) {
        std::perror("with_dev_folder: the folder over /dev");
        return CannotBeDone;
    }
    execv(argv[2], argv + 2);
    std::perror("with_dev_folder: exec");
    return 127;
}
