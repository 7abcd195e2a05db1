#include "fault_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tavoril::test {

namespace {

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

}  // namespace

int scaledRuns(int runs) { return runs * static_cast<int>(environmentNumber("TAVORIL_FAULT_SCALE", 1)); }

FaultRandom::FaultRandom()
    : seed_(static_cast<std::uint32_t>(environmentNumber("TAVORIL_FAULT_SEED", std::random_device{}()))),
      engine_(seed_) {}

Figures::Figures(std::string test, std::initializer_list<const char*> names) : test_(std::move(test)) {
    for (const char* name : names) counts_.emplace_back(name, 0);
}

Figures::~Figures() {
    const std::filesystem::path folder = TAVORIL_FIGURES_DIR;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / (test_ + ".txt"), std::ios::trunc);
    for (const auto& [name, count] : counts_) out << name << ' ' << count << '\n';
}

long& Figures::operator[](const std::string& name) {
    for (auto& [known, count] : counts_)
        if (known == name) return count;
    return counts_.emplace_back(name, 0).second;
}

std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) names.push_back(name);
    }
    return names;
}

DoorFolder::DoorFolder(const std::vector<Profile>& profiles, const std::string& usersAllowedToDelete) {
    std::filesystem::copy_file(dropFixture("enigma-user.sys"), path() / "DOOR.SYS");
    writeFile(path() / "TAVORIL.CFG", configFor((path() / "DOOR.SYS").string(), usersAllowedToDelete));
    setDatabase(tavoril::test::database(profiles));
}

std::optional<std::vector<std::string>> profilesIn(const std::string& file) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos) return std::nullopt;
        lines.push_back(file.substr(at, end + 2 - at));
        at = end + 2;
    }
    if (lines.empty()) return std::nullopt;
    const std::string countLine = lines.front();
    const std::size_t count = (lines.size() - 1) / 18;
    if ((lines.size() - 1) % 18 != 0 || countLine != " " + std::to_string(count) + " \r\n") return std::nullopt;
    std::vector<std::string> profiles;
    for (std::size_t p = 0; p < count; ++p) {
        std::string block;
        for (std::size_t l = 1 + 18 * p; l < 1 + 18 * (p + 1); ++l) block += lines[l];
        profiles.push_back(block);
    }
    return profiles;
}

std::vector<Profile> numberedProfiles(int count) {
    std::vector<Profile> profiles;
    for (int i = 1; i <= count; ++i) {
        Profile p;
        p.alias = "USER" + std::to_string(i);
        p.realName = "Caller Number " + std::to_string(i);
        p.birthday = "May 5, 1971";
        p.gender = "Male";
        p.email = p.alias + "@example.org";
        p.occupation = "Keeper of the lighthouse on the northern cape";
        for (std::string& line : p.description) line = std::string(65, static_cast<char>('a' + i % 26));
        profiles.push_back(p);
    }
    return profiles;
}

}  // namespace tavoril::test
