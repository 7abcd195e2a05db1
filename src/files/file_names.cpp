#include "files/file_names.hpp"

namespace tavoril {

std::string folderOfFile(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return ".";
    std::string_view folder = name.substr(0, slash + 1);
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
}

std::string baseNameOf(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string fileInFolder(std::string_view folder, std::string_view name) {
    if (folder == ".") return std::string(name);
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path.append(name);
}

}  // namespace tavoril
