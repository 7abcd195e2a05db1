#include "counted_child.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace tavoril::bench {

namespace {

std::optional<std::filesystem::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Callgrind> findCallgrind() {
    const auto valgrind = onPath("valgrind");
    const auto control = onPath("callgrind_control");
    if (!valgrind || !control) return std::nullopt;
    return Callgrind{*valgrind, *control};
}

CountedChild::CountedChild(const Callgrind& callgrind, const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                           const std::filesystem::path& work)
    : callgrind_(callgrind),
      out_(work / "callgrind.out"),
      child_(callgrind.valgrind,
             [&] {
                 std::vector<std::string> words = {"--tool=callgrind", "--log-file=" + (work / "valgrind.log").string(),
                                                   "--callgrind-out-file=" + out_.string(), program.string()};
                 words.insert(words.end(), arguments.begin(), arguments.end());
                 return words;
             }(),
             folder) {}

long CountedChild::totalOf(const std::filesystem::path& file) const {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    throw std::runtime_error("callgrind wrote no total into " + file.string());
}

// callgrind_control has the program, wherever it is, write what it has
// counted since its last dump into a file of its own and start again.
long CountedChild::instructionsSinceLast() {
    const std::string command = callgrind_.control.string() + " --dump " + std::to_string(child_.pid()) +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("callgrind_control could not reach the program");
    ++dumps_;
    return totalOf(out_.string() + "." + std::to_string(dumps_));
}

long CountedChild::instructionsAtEnd() {
    child_.waitEnd();
    return totalOf(out_);
}

}  // namespace tavoril::bench
