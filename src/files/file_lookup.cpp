#include "files/file_lookup.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "files/file_names.hpp"
#include "run/failure.hpp"
#include "text/printable_text.hpp"

namespace tavoril {

namespace {

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return lower;
}

std::vector<std::string> namesInAnyCase(const std::string& folder, const std::string& wanted) {
    std::vector<std::string> names;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return names;
    // The programs are single-threaded, and readdir_r is obsolete.
    // cppcheck-suppress readdirCalled
    while (const dirent* entry = ::readdir(entries)) {
        if (asciiLower(entry->d_name) == wanted) names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

[[noreturn]] void failSeveral(const std::string& name, const std::vector<std::string>& names) {
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + quotedAlias(names[i]);
    const char* site = FailureSite::current();
    throw ProgramFailure(ErrFileNotFound, std::string(site != nullptr ? site : "openInput") + ": " + listed +
                                              " in " + quotedAlias(folderOfFile(name)) + " all differ from " +
                                              quotedAlias(baseNameOf(name)) + " only in letter case");
}

}  // namespace

std::string nameInAnyCase(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 || errno != ENOENT) return name;
    const std::string base = baseNameOf(name);
    if (base.empty()) return name;
    const std::string folder = folderOfFile(name);
    const std::vector<std::string> names = namesInAnyCase(folder, asciiLower(base));
    if (names.empty()) return name;
    if (names.size() > 1) failSeveral(name, names);
    return fileInFolder(folder, names.front());
}

std::string nameBehind(const std::string& path) {
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.rfind(prefix, 0) != 0) continue;
        const std::string descriptor = path.substr(prefix.size());
        if (descriptor.empty() || descriptor.find_first_not_of("0123456789") != std::string::npos) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/self/fd/" + descriptor).c_str(), target, sizeof target);
        if (n <= 0) return path;
        std::string behind(target, static_cast<std::size_t>(n));
        // A file removed while open is still the one read.
        constexpr std::string_view Removed = " (deleted)";
        if (behind.size() > Removed.size() && behind.ends_with(Removed)) behind.resize(behind.size() - Removed.size());
        return behind;
    }
    return path;
}

}  // namespace tavoril
