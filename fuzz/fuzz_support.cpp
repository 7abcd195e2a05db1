#include "fuzz_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/event_log.hpp"
#include "files/folder_lock.hpp"
#include "text/numbers.hpp"
#include "files/text_file.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_identities.hpp"

namespace tavoril::fuzz {

namespace {

// Kept at file scope because an atexit handler takes no arguments.
std::filesystem::path privateFolder;

void removePrivateFolder() {
    // The error code form does not throw for a file system error; an exception leaving an exit
    // handler would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(privateFolder, ec);
}

// fuzz.sh names a folder of its own for the run; alone, a target takes the
// memory file system when there is one.
std::filesystem::path scratchRoot() {
    if (const char* root = std::getenv("TAVORIL_FUZZ_SCRATCH"); root != nullptr && *root != '\0') return root;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace

void enterPrivateFolder() {
    std::string pattern = (scratchRoot() / "tavoril-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    // Processes running side by side each get their own folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    privateFolder = pattern;
    std::filesystem::current_path(privateFolder);
    std::atexit(removePrivateFolder);
}

std::string bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void writeFile(const std::string& name, std::string_view bytes) {
    // Truncating keeps the tail of a longer earlier input out of this one.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fault("could not write " + name);
}

std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string bytes = bytesOf(data, size);
    writeFile(name, bytes);
    return bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> folderEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        // The lock file, the SYSOP's log and the identities a save keeps
        // beside the database are the folder's own, not a run's leftovers.
        const std::string name = entry.path().filename().string();
        if (name != LockFileName && name != EventLogName && name != OldEventLogName && name != IdentitiesFileName) {
            names.insert(name);
        }
    }
    return names;
}

std::vector<std::string> referenceLines(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Cut before splitting, so line ends after Ctrl-Z make no lines.
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        lines.emplace_back(bytes.substr(pos, end - pos));
        std::replace(lines.back().begin(), lines.back().end(), '\0', ' ');
        // The data ended without a line end; going on would index past the last byte.
        if (end == bytes.size()) break;
        pos = end + 1;
        // CR LF counts as one end, while LF CR counts as two: "a\r\n\rb" gives "a", an empty line
        // and "b".
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

bool anyTooLong(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
    // Must agree with the readers' own limit, or the targets report false failures. A line of
    // exactly 4096 bytes still passes.
    constexpr std::size_t Longest = 4096;
    for (std::size_t i = first; i < lines.size() && i - first < count; ++i)
        if (lines[i].size() > Longest) return true;
    return false;
}

std::string crlfJoined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

Profile fieldsOf(const ProfileRecord& record) {
    Profile p;
    for (const std::string* field : profileLines(record)) p.push_back(*field);
    return p;
}

std::vector<Profile> profilesOf(const ProfileTable& table) {
    std::vector<Profile> profiles;
    for (int i = 1; i <= table.count(); ++i) profiles.push_back(fieldsOf(table[i]));
    return profiles;
}

std::string fileForm(const std::vector<Profile>& profiles) {
    std::string bytes = formatNumber(static_cast<float>(profiles.size())) + "\r\n";
    for (const Profile& p : profiles) bytes += crlfJoined(p);
    return bytes;
}

void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    // abort skips the atexit handlers, so the private folder and its files stay behind after a
    // failed check.
    std::abort();
}

// Taking a plain pointer means the string for fault is built only on failure.
void require(bool condition, const char* what) {
    if (!condition) fault(what);
}

void requireCode(const ProgramFailure& failure, std::initializer_list<int> allowed) {
    // As the programs' one way out does: what the run left open is dropped
    // unwritten before anything looks at the folder.
    TextFile::abandonAll();
    if (std::find(allowed.begin(), allowed.end(), failure.code()) == allowed.end())
        fault("unexpected " + failureReport(failure));
}

}  // namespace tavoril::fuzz
