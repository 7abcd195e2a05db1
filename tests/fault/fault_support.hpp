#pragma once
// What the fault tests share: how many runs each makes, a random source
// whose seed is shown so that a failing run can be made again, and the
// figures each test leaves in the build folder for scripts/reliability.sh.
//
//     TAVORIL_FAULT_SCALE=10   ten times every test's own count of runs
//     TAVORIL_FAULT_SEED=1234  the random moments of an earlier run

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host_fixtures.hpp"
#include "temp_dir.hpp"

namespace tavoril::test {

// The test's own count times TAVORIL_FAULT_SCALE (1 when unset).
int scaledRuns(int runs);

class FaultRandom {
public:
    FaultRandom();
    // "seed N": shown with every failure of the test.
    std::string trace() const { return "TAVORIL_FAULT_SEED=" + std::to_string(seed_); }
    // A whole number from `low` to `high`, both included.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    std::chrono::microseconds delayUpTo(std::chrono::microseconds longest) {
        return std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(0, longest.count())(engine_));
    }
    std::mt19937& engine() { return engine_; }

private:
    std::uint32_t seed_;
    std::mt19937 engine_;
};

// Named counts of one test, written as "name value" lines to
// <build>/reliability/<test>.txt when the test ends.
class Figures {
public:
    // `names` are reported even when they stay 0.
    Figures(std::string test, std::initializer_list<const char*> names);
    ~Figures();
    Figures(const Figures&) = delete;
    Figures& operator=(const Figures&) = delete;

    long& operator[](const std::string& name);

private:
    std::string test_;
    std::vector<std::pair<std::string, long>> counts_;
};

// The data files of a door's folder.
inline const std::vector<std::string> DataFiles = {"DOOR.SYS", "TAVORIL.CFG", "TAVORIL.LCK", "TAVUSERS.DAT",
                                                   "TAVUSERS.IDS"};

// The names in the folder other than `expected` and the SYSOP's log: what
// a save left beside the data files (a crash in the middle of one may
// leave its temporary).
std::vector<std::string> strayFiles(const std::filesystem::path& folder,
                                    const std::vector<std::string>& expected = DataFiles);

// A door's data folder, made the current directory: a host's drop file,
// the installer's configuration pointing at it, and the profiles given,
// each named in TAVUSERS.IDS as the saves of this version leave them.
class DoorFolder {
public:
    explicit DoorFolder(const std::vector<Profile>& profiles, const std::string& usersAllowedToDelete = "NO");
    const std::filesystem::path& path() const { return folder_.path(); }
    // The profiles as an older version, or a SYSOP's text editor, leaves
    // them: no identities file.
    void forgetIdentities() const { std::filesystem::remove(path() / "TAVUSERS.IDS"); }
    std::string database() const { return readFile(path() / "TAVUSERS.DAT"); }
    void setDatabase(const std::string& bytes) const { writeFile(path() / "TAVUSERS.DAT", bytes); }

private:
    TempDir folder_;
};

// The profiles of a database file, each as its 18 lines (Profile::lines),
// in file order; nothing when the file is not whole: a count line, then
// exactly 18 lines per counted profile, every line ended by CR LF.
std::optional<std::vector<std::string>> profilesIn(const std::string& file);

// A small memory file system mounted for a test, unmounted after it (as
// root only).
class TinyFileSystem {
public:
    TinyFileSystem(std::filesystem::path where, std::size_t bytes);
    ~TinyFileSystem();
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    std::string whyNot() const;

    // Fills the file system until `room` bytes or fewer are left.
    void fillLeaving(std::size_t room) const;
    std::size_t freeBytes() const { return std::filesystem::space(where_).available; }
    // Mounts it again for reading only; false when that fails.
    bool makeReadOnly();

private:
    std::filesystem::path where_;
    bool mounted_ = false;
    int error_ = 0;
};

// A data folder the programs may read and not write, laid out first while
// it still can be. Where the tests run as root, whom no permission stops,
// it is a small file system mounted read-only; otherwise a folder without
// write permission, as one owned by another user is.
class ReadOnlyFolder {
public:
    ReadOnlyFolder();
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    // Nothing can be written in the folder from here on; false, with
    // whyNot(), when it could not be made so.
    bool seal();
    std::string whyNot() const;

private:
    TempDir scratch_;
    std::unique_ptr<TinyFileSystem> disk_;
    std::filesystem::path folder_;
    bool sealed_ = false;
};

// `count` profiles USER1, USER2, ... with every line filled, so that a
// save has a good deal to write.
std::vector<Profile> numberedProfiles(int count);

}  // namespace tavoril::test
