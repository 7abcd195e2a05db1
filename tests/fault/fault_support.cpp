#include "fault_support.hpp"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tavoril::test {

namespace {

// The whole text must be a number above zero: "10" gives 10, while "10x", "0" and "-3" give the
// fallback.
long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

}  // namespace

int scaledRuns(int runs) { return runs * static_cast<int>(environmentNumber("TAVORIL_FAULT_SCALE", 1)); }

// The seed is declared before the engine and so is set first; the engine can then start from the
// very number trace() shows.
FaultRandom::FaultRandom()
    : seed_(static_cast<std::uint32_t>(environmentNumber("TAVORIL_FAULT_SEED", std::random_device{}()))),
      engine_(seed_) {}

Figures::Figures(std::string test, std::initializer_list<const char*> names) : test_(std::move(test)) {
    for (const char* name : names) counts_.emplace_back(name, 0);
}

// Being a destructor, it also writes the counts when a failed ASSERT leaves the test early. The
// folder is made with an error code because an exception must not escape from here.
Figures::~Figures() {
    const std::filesystem::path folder = TAVORIL_FIGURES_DIR;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / (test_ + ".txt"), std::ios::trunc);
    for (const auto& [name, count] : counts_) out << name << ' ' << count << '\n';
}

// An unknown name is added at the end with 0. That may move the vector's storage, so a reference
// got earlier should not be kept across calls.
long& Figures::operator[](const std::string& name) {
    for (auto& [known, count] : counts_)
        if (known == name) return count;
    return counts_.emplace_back(name, 0).second;
}

std::vector<std::string> strayFiles(const std::filesystem::path& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("TAVORIL.LOG")) continue;  // the SYSOP's log, no save's leftover
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) names.push_back(name);
    }
    return names;
}

DoorFolder::DoorFolder(const std::vector<Profile>& profiles, const std::string& usersAllowedToDelete) {
    std::filesystem::copy_file(dropFixture("enigma-user.sys"), path() / "DOOR.SYS");
    writeFile(path() / "TAVORIL.CFG", configFor((path() / "DOOR.SYS").string(), usersAllowedToDelete));
    setDatabase(tavoril::test::database(profiles));
    writeFile(path() / "TAVUSERS.IDS", identities(profiles));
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
    const std::size_t count = (lines.size() - 1) / 18;
    if ((lines.size() - 1) % 18 != 0 || lines.front() != countLine(count)) return std::nullopt;
    std::vector<std::string> profiles;
    for (std::size_t p = 0; p < count; ++p) {
        std::string block;
        for (std::size_t l = 1 + 18 * p; l < 1 + 18 * (p + 1); ++l) block += lines[l];
        profiles.push_back(block);
    }
    return profiles;
}

TinyFileSystem::TinyFileSystem(std::filesystem::path where, std::size_t bytes) : where_(std::move(where)) {
    std::filesystem::create_directory(where_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = ::mount("tavoril-test", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    error_ = errno;
}

TinyFileSystem::~TinyFileSystem() {
    // Unmounted first, since a folder in use as a mount point cannot be removed.
    if (mounted_) ::umount(where_.c_str());
    std::error_code ec;
    std::filesystem::remove(where_, ec);
}

std::string TinyFileSystem::whyNot() const { return std::strerror(error_); }

void TinyFileSystem::fillLeaving(std::size_t room) const {
    std::ofstream filler(where_ / "filler", std::ios::binary | std::ios::trunc);
    // Each page is flushed before the free space is read again, as bytes still in the stream's
    // buffer take no room on the disk.
    constexpr std::streamsize Page = 4096;
    const std::string page(Page, 'f');
    while (freeBytes() > room + page.size() && filler.write(page.data(), Page)) filler.flush();
}

bool TinyFileSystem::makeReadOnly() {
    // A remount changes the mounted file system in place, so the files already laid out stay
    // readable.
    const bool done = ::mount("tavoril-test", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    error_ = errno;
    return done;
}

ReadOnlyFolder::ReadOnlyFolder() : folder_(scratch_.path()) {
    if (::geteuid() != 0) return;
    // Kept even when the mount fails: seal() then returns false and whyNot() gives the mount's
    // error. Declared after the scratch folder, it is destroyed, and so unmounted, before that
    // folder goes.
    disk_ = std::make_unique<TinyFileSystem>(scratch_.path() / "disk", std::size_t{1} << 20);
    if (disk_->mounted()) folder_ = scratch_.path() / "disk";
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Given back, so that the scratch folder can be removed.
    if (sealed_ && !disk_) ::chmod(folder_.c_str(), 0700);
}

bool ReadOnlyFolder::seal() {
    if (disk_) {
        sealed_ = disk_->mounted() && disk_->makeReadOnly();
    } else {
        sealed_ = ::chmod(folder_.c_str(), 0500) == 0;
    }
    return sealed_;
}

std::string ReadOnlyFolder::whyNot() const {
    if (disk_) return disk_->whyNot();
    // Without a disk the reason is the current errno, so ask right after the failed seal(), before
    // another call changes it.
    return std::strerror(errno);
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
        // Neighbouring profiles get different letters: USER1 is filled with 'b', USER26 with 'a',
        // and USER27 with 'b' again.
        for (std::string& line : p.description) line = std::string(65, static_cast<char>('a' + i % 26));
        profiles.push_back(p);
    }
    return profiles;
}

}  // namespace tavoril::test
