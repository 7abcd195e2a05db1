// The profiles a run loads stay in TAVUSERS.DAT, leased, and are read
// again as they are asked for: they must come back exactly as a load
// that keeps them in memory reads them, and a writer in place must wait
// only until the run's next wait, never change what the run loaded.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "data/profile_record.hpp"
#include "data/profile_table.hpp"
#include "files/text_file.hpp"
#include "profile_record_print.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::readFile;
using test::writeFile;

class HeldProfilesTest : public ::testing::Test {
protected:
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
};

// The kernel's own word that this process holds a lease (/proc/locks).
bool holdsALease() {
    std::ifstream locks("/proc/locks");
    const std::string pid = std::string(" ").append(std::to_string(::getpid())).append(" ");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("LEASE") != std::string::npos && line.find(pid) != std::string::npos) return true;
    }
    return false;
}

std::vector<ProfileRecord> loadedOf(const ProfileTable& table) { return table.asLoaded()->all(); }

// `count` lines "line<n>", numbered from `from`, each ended by `end`.
std::string lines(int from, const std::string& end, int count = 18) {
    std::string out;
    for (int i = from; i < from + count; ++i) out += "line" + std::to_string(i) + end;
    return out;
}

// Files whose lines end and hold every way the reader takes: each is
// loaded twice at once, the first held in the file, the second (one file
// is held at a time) in memory, and both must read the same profiles.
TEST_F(HeldProfilesTest, ProfilesReadAgainAreThoseALoadInMemoryReads) {
    const std::string longLine(4000, 'w');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", " 2 \r\n" + lines(0, "\r\n") + lines(18, "\r\n")},
        {"LF and lone CR", " 2 \n" + lines(0, "\n") + lines(18, "\r")},
        {"a byte-order mark, a NUL, a tail past the count",
         "\xEF\xBB\xBF 2 \r\n" + std::string("A\0B\r\n", 5) + lines(1, "\r\n", 17) + lines(18, "\n") + "junk\r\n"},
        {"no line end at the end", " 1 \r\n" + lines(0, "\r\n", 17) + "last"},
        // The count line is 5 bytes: the CR is the last of the first read.
        {"a CR LF across a 4,096-byte read",
         " 2 \r\n" + std::string(4090, 'w') + "\r\n" + lines(1, "\r\n", 17) + lines(18, "\r\n")},
        {"long lines, Ctrl-Z after the profiles",
         " 2 \r\n" + longLine + "\r\n" + lines(1, "\r\n", 17) + longLine + "\n" + lines(19, "\r\n", 17) + "\x1A trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(DatabaseFileName, c.bytes);
        ProfileTable held;
        ProfileTable inMemory;
        ASSERT_NO_THROW(loadDatabase(held, ""));
        EXPECT_TRUE(holdsALease());
        ASSERT_NO_THROW(loadDatabase(inMemory, ""));
        EXPECT_EQ(loadedOf(held), loadedOf(inMemory));
        ASSERT_EQ(held.count(), inMemory.count());
        for (long k = 1; k <= held.count(); ++k) EXPECT_EQ(held[k], inMemory[k]) << k;
    }
}

// Another process writes the file in place (as cp over it does): its
// open waits until this one next waits in its terminal's way (SIGIO let
// in), then goes on at once; what was loaded is read as it was loaded.
TEST_F(HeldProfilesTest, AWriterInPlaceGoesOnAtTheNextWaitAndChangesNothingLoaded) {
    const std::string before = " 2 \r\n" + lines(0, "\r\n") + lines(18, "\r\n");
    const std::string after = " 1 \r\n" + lines(100, "\r\n");
    writeFile(DatabaseFileName, before);
    ProfileTable table;
    loadDatabase(table, "");
    ASSERT_TRUE(holdsALease());
    const std::vector<ProfileRecord> loaded = loadedOf(table);

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        writeFile(DatabaseFileName, after);
        ::_exit(0);
    }
    sigset_t letIn;
    sigemptyset(&letIn);
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(writer, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < giveUp) {
        const timespec tick{0, 20'000'000};
        ::ppoll(nullptr, 0, &tick, &letIn);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the writer still waits";
    EXPECT_EQ(readFile(DatabaseFileName), after);
    EXPECT_FALSE(holdsALease());
    EXPECT_EQ(loadedOf(table), loaded);
    EXPECT_EQ(table[2], loaded[1]);
}

// A file already open for writing somewhere cannot be leased: the run
// keeps the profiles in memory, as before, and reads the same.
TEST_F(HeldProfilesTest, AFileOpenForWritingIsKeptInMemory) {
    const std::string bytes = " 2 \r\n" + lines(0, "\r\n") + lines(18, "\r\n");
    writeFile(DatabaseFileName, bytes);
    std::ofstream open(DatabaseFileName, std::ios::binary | std::ios::app);
    ProfileTable table;
    loadDatabase(table, "");
    EXPECT_FALSE(holdsALease());
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table[2].alias, "line18");
    EXPECT_EQ(table[2].description[9], "line35");
}

}  // namespace
}  // namespace tavoril
