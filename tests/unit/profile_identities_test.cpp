// TAVUSERS.IDS: how its lines name the records of TAVUSERS.DAT, what a
// save leaves in it, a save that changes nothing and so writes nothing,
// and the files a careless SYSOP or a crash leaves in its place, none of
// which stops a program or loses a profile.

#include "data/profile_identities.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/safe_output.hpp"
#include "files/text_file.hpp"
#include "data/database_save.hpp"
#include "data/profile_table.hpp"
#include "editors/save_marks.hpp"
#include "file_stamp.hpp"
#include "screen.hpp"
#include "stored_identities.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

ProfileRecord profile(const std::string& alias, const std::string& occupation = "x") {
    ProfileRecord r;
    r.alias = alias;
    r.occupation = occupation;
    r.description.fill(" ");
    return r;
}

std::string hex16(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// A line as the file's format has it: identity, digest, nine moments.
std::string line(std::uint64_t id, std::uint64_t digest, const std::string& moments = "1 2 3 4 5 6 7 8 9") {
    return hex16(id) + " " + hex16(digest) + " " + moments;
}

const std::string Heading = "TAVORIL IDENTITIES 1";

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::vector<ProfileId> idsOf(const std::vector<ProfileHistory>& histories) {
    std::vector<ProfileId> ids;
    for (const ProfileHistory& h : histories) ids.push_back(h.id);
    return ids;
}

TEST(ProfileIdentities, EachRecordTakesTheLineThatNamesItsDigest) {
    const std::uint64_t a = digestOf(profile("A"));
    const std::uint64_t b = digestOf(profile("B"));
    const std::uint64_t r = digestOf(profile("R"));
    const struct {
        const char* what;
        std::string file;
        std::vector<std::uint64_t> records;
        std::vector<ProfileId> ids;
    } cases[] = {
        {"in order", crlf({Heading, line(1, a), line(2, b)}), {a, b}, {1, 2}},
        {"moved: by digest, not by place", crlf({Heading, line(2, b), line(1, a)}), {a, b}, {1, 2}},
        {"equal twins take theirs in turn", crlf({Heading, line(5, r), line(6, r)}), {r, r}, {5, 6}},
        {"one twin named", crlf({Heading, line(5, r)}), {r, r}, {5, 0}},
        {"a record changed since: that one alone unnamed", crlf({Heading, line(1, a), line(2, b + 1)}), {a, b}, {1, 0}},
        {"LF alone", Heading + "\n" + line(1, a) + "\n", {a}, {1}},
        {"no last line end", Heading + "\r\n" + line(1, a), {a}, {1}},
        {"no heading", crlf({line(1, a), line(2, b)}), {a, b}, {0, 0}},
        {"another version's heading", crlf({"TAVORIL IDENTITIES 2", line(1, a)}), {a}, {0}},
        {"an identity named twice: the second tells nothing", crlf({Heading, line(1, a), line(1, b)}), {a, b}, {1, 0}},
        {"identity 0", crlf({Heading, line(0, a)}), {a}, {0}},
        {"eight moments", crlf({Heading, line(1, a, "1 2 3 4 5 6 7 8")}), {a}, {0}},
        {"ten moments", crlf({Heading, line(1, a, "1 2 3 4 5 6 7 8 9 10")}), {a}, {0}},
        {"a signed moment", crlf({Heading, line(1, a, "1 2 3 4 5 6 7 8 -9")}), {a}, {0}},
        {"a moment past 64 bits", crlf({Heading, line(1, a, "1 2 3 4 5 6 7 8 99999999999999999999")}), {a}, {0}},
        {"two blanks", crlf({Heading, hex16(1) + "  " + hex16(a) + " 1 2 3 4 5 6 7 8 9"}), {a}, {0}},
        {"a short identity", crlf({Heading, "1 " + hex16(a) + " 1 2 3 4 5 6 7 8 9"}), {a}, {0}},
        {"not hexadecimal", crlf({Heading, "000000000000000g " + hex16(a) + " 1 2 3 4 5 6 7 8 9"}), {a}, {0}},
        {"a NUL inside", Heading + "\r\n" + line(1, a) + std::string(1, '\0') + "\r\n", {a}, {0}},
        {"nothing", "", {a}, {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(historiesFrom(c.file, c.records)), c.ids) << c.what;
    }
    const std::vector<ProfileHistory> read = historiesFrom(crlf({Heading, line(1, a, "0 2 3 4 5 6 7 8 9223372036854775807")}), {a});
    EXPECT_EQ(read[0].confirmed, (FieldTimes{0, 2, 3, 4, 5, 6, 7, 8, 9223372036854775807}));
}

// The digest is of the record as the file holds it: a byte no line can
// hold is written, and so digested, as a blank.
TEST(ProfileIdentities, TheDigestIsOfTheLinesAsWritten) {
    ProfileRecord typed = profile("ROVER");
    typed.realName = std::string("Jo\0Smith", 8);
    ProfileRecord stored = profile("ROVER");
    stored.realName = "Jo Smith";
    EXPECT_EQ(digestOf(typed), digestOf(stored));
    EXPECT_NE(digestOf(stored), digestOf(profile("ROVER")));
}

// What the save's fsync and rename were asked to do.
int syncs = 0;
std::vector<std::string> renamed;
bool failIdentitiesRename = false;

int countedSync(int fd) {
    ++syncs;
    return ::fsync(fd);
}

int watchedRename(const char* from, const char* to) {
    renamed.emplace_back(to);
    if (failIdentitiesRename && std::string(to) == IdentitiesFileName) {
        errno = EIO;
        return -1;
    }
    return std::rename(from, to);
}

class IdentitiesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        syncs = 0;
        renamed.clear();
        failIdentitiesRename = false;
        saveCalls() = SaveCalls{countedSync, watchedRename};
    }
    void TearDown() override {
        saveCalls() = SaveCalls{};
        TextFile::abandonAll();
    }

    // The profiles saved once by a save of this version, so the identities
    // file names them.
    static void stored(const std::vector<ProfileRecord>& profiles) {
        auto fresh = std::make_unique<ProfileTable>();
        for (const ProfileRecord& profile : profiles) fresh->append(profile);
        saveDatabase(*fresh);
        syncs = 0;
        renamed.clear();
    }

    static std::unique_ptr<ProfileTable> loaded() {
        auto table = std::make_unique<ProfileTable>();
        loadDatabase(*table, "");
        return table;
    }

    test::TempDir dir;
};

TEST_F(IdentitiesFileTest, ASaveNamesEveryProfileAndKeepsTheNamesItFound) {
    stored({profile("A"), profile("B"), profile("C")});
    const std::vector<ProfileId> before = test::storedIdentities();
    ASSERT_TRUE(test::everyProfileNamed());

    auto table = loaded();
    (*table)[2].alias = "BEE";
    table->remove(1);
    table->appendNewCaller("NEWBIE", installerDefaults());
    saveDatabase(*table);

    const std::vector<ProfileId> after = test::storedIdentities();
    ASSERT_EQ(after.size(), 3U);
    EXPECT_EQ(after[0], before[1]) << "renamed, the same profile";
    EXPECT_EQ(after[1], before[2]);
    EXPECT_TRUE(test::everyProfileNamed());
    EXPECT_NE(after[2], before[0]) << "a new profile is never a deleted one";
}

// A visit that changed nothing: the file keeps its inode and its times,
// nothing is synced or renamed, and the caller sees a mark a profile.
TEST_F(IdentitiesFileTest, ASaveThatChangesNothingWritesNothing) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "with identities" : "without");
        stored({profile("A"), profile("B"), profile("C")});
        if (!named) fs::remove(IdentitiesFileName);
        const test::FileStamp database = test::FileStamp::of(DatabaseFileName);
        auto table = loaded();
        (*table)[2].occupation = "x";  // looked at, set to what it was
        test::ScreenRun screen;
        screen.con.print("Returning to the BBS ");
        saveDatabase(*table, saveMarksOn(screen.con));

        EXPECT_EQ(screen.row(0), "Returning to the BBS . . .");
        EXPECT_EQ(test::FileStamp::of(DatabaseFileName), database);
        EXPECT_EQ(syncs, 0);
        EXPECT_EQ(renamed, std::vector<std::string>{});
        EXPECT_EQ(fs::exists(IdentitiesFileName), named);
    }
}

// Whatever is in the identities file's place, the programs read the
// profiles and save them; a save puts a file of its own there, never
// writes through a link, and where it cannot (a folder in its place) the
// profiles are saved all the same.
TEST_F(IdentitiesFileTest, WhateverIsInItsPlaceStopsNothing) {
    const std::string outside = (dir.path() / "outside").string();
    const struct {
        const char* what;
        std::function<void()> make;
        bool replaced;
    } cases[] = {
        {"missing", [] {}, true},
        {"empty", [] { writeFile(IdentitiesFileName, ""); }, true},
        {"short", [] { writeFile(IdentitiesFileName, "TAVORIL IDENT"); }, true},
        {"bytes of no meaning", [] { writeFile(IdentitiesFileName, std::string(300, '\xff') + std::string("\r\n\x1a\0", 4)); }, true},
        {"a megabyte of one line", [] { writeFile(IdentitiesFileName, std::string(1 << 20, '7')); }, true},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(IdentitiesFileName, 0600), 0); }, true},
        {"a link", [&] {
             writeFile(outside, readFile(IdentitiesFileName + std::string(".kept")));
             fs::create_symlink(outside, IdentitiesFileName);
         }, true},
        {"a folder", [] { fs::create_directory(IdentitiesFileName); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stored({profile("A"), profile("B")});
        fs::copy_file(IdentitiesFileName, IdentitiesFileName + std::string(".kept"),
                      fs::copy_options::overwrite_existing);
        fs::remove(IdentitiesFileName);
        c.make();
        const std::string linked = fs::exists(outside) ? readFile(outside) : "";

        auto table = loaded();
        ASSERT_EQ(table->count(), 2);
        (*table)[2].occupation = "Sailor";
        saveDatabase(*table);

        auto now = loaded();
        EXPECT_EQ((*now)[2].occupation, "Sailor");
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(IdentitiesFileName)), c.replaced);
        if (c.replaced) {
            EXPECT_TRUE(test::everyProfileNamed());
        }
        if (!linked.empty()) {
            EXPECT_EQ(readFile(outside), linked) << "nothing written through the link";
        }
        fs::remove_all(IdentitiesFileName);
        fs::remove(outside);
    }
}

// The identities file a run goes by is the one beside the profiles it
// loaded, though it is read only when the run first saves: another node's
// save in between replaces both files, and names other records.
TEST_F(IdentitiesFileTest, ARunGoesByTheIdentitiesItLoadedWithItsProfiles) {
    stored({profile("A"), profile("B"), profile("C")});
    const std::vector<ProfileId> before = test::storedIdentities();
    auto first = loaded();

    auto second = loaded();
    second->remove(1);
    second->appendNewCaller("NEWBIE", installerDefaults());
    saveDatabase(*second);
    ASSERT_NE(test::storedIdentities()[0], before[0]);

    std::vector<ProfileId> named;
    for (const ProfileHistory& history : first->asLoaded()->histories()) named.push_back(history.id);
    EXPECT_EQ(named, before);
}

// A save cut off after TAVUSERS.DAT and before its identities (here the
// second rename fails; a crash leaves the same): the old identities file
// names the changed profile by a digest it no longer has. The next save,
// of a run that loaded before either, still finds that profile, by its
// contents, merges both changes and names it as it was.
TEST_F(IdentitiesFileTest, CutOffBetweenTheTwoFilesTheNextSaveStillPairs) {
    stored({profile("A"), profile("B"), profile("C")});
    const std::vector<ProfileId> before = test::storedIdentities();
    auto first = loaded();
    auto second = loaded();

    (*first)[2].occupation = "Sailor";
    failIdentitiesRename = true;
    saveDatabase(*first);
    failIdentitiesRename = false;
    EXPECT_EQ(test::storedIdentities(), (std::vector<ProfileId>{before[0], 0, before[2]}));

    (*second)[2].email = "b@example.org";
    saveDatabase(*second);
    auto now = loaded();
    EXPECT_EQ((*now)[2].occupation, "Sailor");
    EXPECT_EQ((*now)[2].email, "b@example.org");
    EXPECT_EQ(test::storedIdentities(), before);
}

}  // namespace
}  // namespace tavoril
