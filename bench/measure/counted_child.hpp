#pragma once
// A built program run under callgrind (valgrind) in the pseudo-terminal of
// PtyChild, its instructions counted from its first one: the loader's
// mapping and binding of the C library, the C library's start, then the
// program. A count depends on the program and its input alone, not on the
// machine's load, so one run gives the figure.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pty_child.hpp"

namespace tavoril::bench {

// Where valgrind and callgrind_control are, when both are on PATH.
struct Callgrind {
    std::filesystem::path valgrind, control;
};
std::optional<Callgrind> findCallgrind();

class CountedChild {
public:
    // The counts go to files in `work`, valgrind's own messages too, so
    // the terminal sees only what the program sends.
    CountedChild(const Callgrind& callgrind, const std::filesystem::path& program,
                 const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const std::filesystem::path& work);

    PtyChild& child() { return child_; }
    // The instructions run since the start or the last call.
    long instructionsSinceLast();
    // What a program that runs to its end ran in all.
    long instructionsAtEnd();

private:
    long totalOf(const std::filesystem::path& file) const;

    Callgrind callgrind_;
    std::filesystem::path out_;
    PtyChild child_;
    int dumps_ = 0;
};

}  // namespace tavoril::bench
