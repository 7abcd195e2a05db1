#include "temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavoril::test {

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavoril-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so afterwards `pattern` holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code forms keep a failed cleanup from throwing out of a destructor.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void replaceFile(const std::filesystem::path& name, const std::string& bytes) {
    std::filesystem::path fresh = name;
    fresh += ".new";
    writeFile(fresh, bytes);
    std::filesystem::rename(fresh, name);
}

std::string readFile(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::filesystem::path& name) { return std::filesystem::exists(name); }

std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no set order; sorting lets a test compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string takeEventLog(const std::filesystem::path& folder) {
    const std::filesystem::path log = folder / "TAVORIL.LOG";
    if (!std::filesystem::exists(log)) return "";
    std::string lines = readFile(log);
    std::filesystem::remove(log);
    return lines;
}

std::string crlfLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

std::string countLine(std::size_t profiles) {
    std::string line(1, ' ');
    return line.append(std::to_string(profiles)).append(" \r\n");
}

}  // namespace tavoril::test
