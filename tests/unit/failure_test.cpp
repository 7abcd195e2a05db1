#include "run/failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "failure_code.hpp"
#include "files/file_errors.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

TEST(FailureReport, NumberAndPosition) {
    EXPECT_EQ(failureReport(ProgramFailure(53, "readConfig")), "Error 53 at pgm-ctr: readConfig");
    EXPECT_EQ(failureReport(ProgramFailure(9, "loadDatabase")), "Error 9 at pgm-ctr: loadDatabase");
}

TEST(FailureReport, TheInnermostSiteNamesThePosition) {
    try {
        const FailureSite outer("startUp");
        const FailureSite inner("readConfig");
        fail(ErrInputPastEnd, "readLine");
    } catch (const ProgramFailure& failure) {
        EXPECT_EQ(failure.code(), ErrInputPastEnd);
        // Neither the outer site nor the "readLine" passed to fail is reported while an inner site
        // lives.
        EXPECT_EQ(failure.where(), "readConfig");
    }
    { const FailureSite gone("readDropFile"); }
    // Unwinding has destroyed both sites of the try block, and the one above ended at its brace,
    // so none may remain current.
    EXPECT_EQ(FailureSite::current(), nullptr);
    try {
        fail(ErrSubscriptOutOfRange, "profile index");
    } catch (const ProgramFailure& failure) {
        EXPECT_EQ(failure.where(), "profile index");
    }
}

TEST(FailureNumbers, FromTheErrorOfTheOperation) {
    const test::TempDir dir;
    // ENOENT alone is ambiguous: node1 exists, so a file missing in it gives 53, while the absent
    // folder node2 gives 76.
    std::filesystem::create_directory("node1");
    const struct {
        int err;
        const char* path;
        int code;
    } opens[] = {
        {ENOENT, "DOOR.SYS", 53},      {ENOENT, "node1/DOOR.SYS", 53}, {ENOENT, "node2/DOOR.SYS", 76},
        {ENOTDIR, "a/b", 76},          {EACCES, "x", 75},              {EPERM, "x", 75},
        {EISDIR, "x", 75},             {EROFS, "x", 75},               {ETXTBSY, "x", 75},
        {ENAMETOOLONG, "x", 64},       {EINVAL, "x", 64},              {EILSEQ, "x", 64},
        {ENOSPC, "x", 61},
    };
    for (const auto& c : opens) EXPECT_EQ(errorForOpen(c.err, c.path), c.code) << c.err << " " << c.path;

    const struct {
        int err;
        int code;
    } writes[] = {{ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}, {EIO, 61}, {EACCES, 75}, {EROFS, 75}, {ENOENT, 76}};
    for (const auto& c : writes) EXPECT_EQ(errorForWrite(c.err), c.code) << c.err;
}

}  // namespace
}  // namespace tavoril
