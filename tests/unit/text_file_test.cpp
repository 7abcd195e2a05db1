#include "files/text_file.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "run/failure.hpp"
#include "files/folder_lock.hpp"
#include "files/input_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

using test::crlfLines;
using test::failureCode;
using test::readFile;
using test::writeFile;

// Beside the folder's lock file, which a save makes and leaves on purpose.
std::vector<std::string> folderEntries(const std::string& folder = ".") {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != LockFileName) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// For "TAVUSERS.DAT" and process 123 this gives ".TAVUSERS.DAT.123.tmp". It has to match the
// writer's own naming, or the test of stale temporaries would plant files that the writer does not
// recognise.
std::string temporaryName(const std::string& base, long pid) {
    return "." + base + "." + std::to_string(pid) + ".tmp";
}

// stat follows a link, so this tells nothing about whether the name is one. The mask drops the
// file type: 0100644 becomes 0644. If stat fails, the zeroed struct makes the result 0.
mode_t modeOf(const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat(name.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// Every line of a file until readLine fails, which must be with error 62.
std::vector<std::string> allLines(const std::string& name) {
    TextFile::openInput(1, name);
    std::vector<std::string> lines;
    const int code = failureCode([&] {
        // Only the failure of readLine leaves this loop. The lines taken before it are kept,
        // because the list is captured by reference, and the failure also frees number 1 for the
        // next call.
        for (;;) lines.push_back(TextFile::readLine(1));
    });
    EXPECT_EQ(code, ErrInputPastEnd);
    return lines;
}

class TextFileTest : public ::testing::Test {
protected:
    // Runs before the member dir is destroyed, so temporaries are dropped while their folder still
    // exists. Abandoning, unlike closing, puts no half-written output in place.
    void TearDown() override { TextFile::abandonAll(); }
    test::TempDir dir;
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, NumberLineWrittenAndReadBack) {
    TextFile::openOutput(1, "NUM.DAT");
    TextFile::writeNumber(1, 5);
    TextFile::endLine(1);
    TextFile::writeText(1, "NEXT");
    TextFile::endLine(1);
    TextFile::close(1);
    // A positive number goes out with a blank before and after it, and writeNumber does not end
    // the line by itself.
    EXPECT_EQ(readFile("NUM.DAT"), " 5 \r\nNEXT\r\n");

    TextFile::openInput(1, "NUM.DAT");
    // readNumber takes the line end along with the number; otherwise the next readLine would
    // return an empty line and not "NEXT".
    EXPECT_EQ(TextFile::readNumber(1), 5.0f);
    EXPECT_EQ(TextFile::readLine(1), "NEXT");
    EXPECT_TRUE(TextFile::atEnd(1));
    TextFile::close(1);
}

TEST_F(TextFileTest, LineEndsCtrlZAndTheLastLine) {
    // CR LF counts as one line end, while LF CR counts as two. In "a\r\n\nb\r\rc" the lone LF
    // after the pair gives an empty line, the two CRs end "b" and another empty line, and "c"
    // needs no end at all. Ctrl-Z ends the file even in mid-line, and what stands before it is
    // still a line; with nothing before it there is none.
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
        {"", {}},
        {"last without end", {"last without end"}},
        {"a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        {"\x1A\r\n", {}},
        {" lead and trail  \r\n\t\r\n", {" lead and trail  ", "\t"}},
    };
    for (const auto& c : cases) {
        writeFile("LINES.TXT", c.bytes);
        EXPECT_EQ(allLines("LINES.TXT"), c.lines) << testing::PrintToString(c.bytes);
    }
}

// A line may be far longer than anything typed, up to the bound; past it
// the reader gives up (9) before the memory does: a file of one endless
// line, or a number token without end.
TEST_F(TextFileTest, LinesUpToTheLongestAreReturnedWholeLongerOnesFail) {
    // A line of exactly MaxLineLength characters still passes, and the shorter line after it shows
    // that reading goes on normally.
    const std::string longest(MaxLineLength, 'x');
    writeFile("LONG.TXT", longest + "\r\n" + std::string(300, 'y'));
    EXPECT_EQ(allLines("LONG.TXT"), (Lines{longest, std::string(300, 'y')}));

    // The first case is one character over the bound, after a good line; the second is 1 MiB with
    // no line end anywhere.
    for (const std::string& bytes : {"ok\r\n" + longest + "x\r\n", std::string(1 << 20, 'z')}) {
        writeFile("LONG.TXT", bytes);
        TextFile::openInput(1, "LONG.TXT");
        EXPECT_EQ(failureCode([] {
                      for (;;) TextFile::readLine(1);
                  }),
                  ErrSubscriptOutOfRange);
    }
    writeFile("LONG.TXT", std::string(1 << 20, '7'));
    TextFile::openInput(1, "LONG.TXT");
    EXPECT_EQ(failureCode([] { TextFile::readNumber(1); }), ErrSubscriptOutOfRange);
}

// Editors that save "UTF-8 with BOM" put EF BB BF before the first line;
// a NUL in a line (which no line may hold) is read as a blank.
TEST_F(TextFileTest, AByteOrderMarkIsSkippedAndANulIsABlank) {
    // The mark is skipped only when all three bytes stand at the very start: two of them, or all
    // three on a later line, are ordinary text. A file of the mark alone has no lines. The NUL
    // case passes its length, 7, because a plain literal would stop at the first NUL; its last
    // byte becomes a final line of one blank.
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"\xEF\xBB\xBF 5 \r\nROVER\r\n", {" 5 ", "ROVER"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\r\n", {""}},
        {"\xEF\xBB", {"\xEF\xBB"}},
        {"a\r\n\xEF\xBB\xBF" "b\r\n", {"a", "\xEF\xBB\xBF" "b"}},
        {std::string("A\0B\0\r\n\0", 7), {"A B ", " "}},
    };
    for (const auto& c : cases) {
        writeFile("BOM.TXT", c.bytes);
        EXPECT_EQ(allLines("BOM.TXT"), c.lines) << testing::PrintToString(c.bytes);
    }
    writeFile("BOM.TXT", "\xEF\xBB\xBF 12 \r\nNEXT\r\n");
    TextFile::openInput(1, "BOM.TXT");
    EXPECT_EQ(TextFile::readNumber(1), 12.0f);
    EXPECT_EQ(TextFile::readLine(1), "NEXT");
}

// Whatever a value holds, the file keeps its lines: CR, LF, Ctrl-Z and NUL
// go out as blanks, and only endLine ends a line.
TEST_F(TextFileTest, AValueNeverHoldsALineEndCtrlZOrNul) {
    TextFile::openOutput(1, "OUT.DAT");
    // Each of the 11 bytes gives one character, so the closing CR LF turns into two blanks. The
    // literal is split after \x1a because the hex escape would otherwise take in the following d.
    TextFile::writeText(1, std::string("a\rb\nc\x1a" "d\0e\r\n", 11));
    TextFile::endLine(1);
    TextFile::writeText(1, "next");
    TextFile::endLine(1);
    TextFile::close(1);
    EXPECT_EQ(readFile("OUT.DAT"), "a b c d e  \r\nnext\r\n");
}

// Nothing written can make a file unreadable: a line the reader would
// refuse, in one value or in several, fails the write (9) before the file
// is in place, and the old one stays. A line of exactly the longest reads
// back.
TEST_F(TextFileTest, ALineLongerThanAReaderTakesIsNeverWritten) {
    writeFile("OUT.DAT", "old\r\n");
    const std::string half(MaxLineLength / 2, 'h');
    for (const std::vector<std::string>& values :
         {std::vector<std::string>{std::string(MaxLineLength + 1, 'x')}, {half, half, "x"}}) {
        TextFile::openOutput(1, "OUT.DAT");
        TextFile::writeText(1, "short");
        TextFile::endLine(1);
        EXPECT_EQ(failureCode([&] {
                      for (const std::string& value : values) TextFile::writeText(1, value);
                  }),
                  ErrSubscriptOutOfRange);
        TextFile::abandonAll();
        EXPECT_EQ(readFile("OUT.DAT"), "old\r\n");
    }
    TextFile::openOutput(1, "OUT.DAT");
    for (int line = 0; line < 2; ++line) {
        TextFile::writeText(1, half);
        TextFile::writeText(1, half);
        TextFile::endLine(1);
    }
    TextFile::close(1);
    EXPECT_EQ(allLines("OUT.DAT"), (Lines{half + half, half + half}));
}

// What tells a save it would change nothing: the file's bytes are the
// lines as writeText and endLine write them, a byte no line can hold as
// its blank, and nothing more or less.
TEST_F(TextFileTest, AFileHoldsExactlyTheLinesAsTheyWouldBeWritten) {
    const std::vector<std::string_view> lines = {" 1 ", "ROVER", std::string_view("Jo\0Smith", 8), ""};
    const std::string written = " 1 \r\nROVER\r\nJo Smith\r\n\r\n";
    const struct {
        std::string file;
        bool holds;
    } cases[] = {
        {written, true},
        {written + "left over\r\n", false},
        {written.substr(0, written.size() - 2), false},
        {" 1 \nROVER\r\nJo Smith\r\n\r\n", false},
        {" 1 \r\nROVER\r\nJo\tSmith\r\n\r\n", false},
        {"\xEF\xBB\xBF" + written, false},
        {std::string(5000, 'x'), false},
    };
    for (const auto& c : cases) {
        writeFile("TAVUSERS.DAT", c.file);
        EXPECT_EQ(TextFile::holdsExactly("TAVUSERS.DAT", lines), c.holds) << c.file;
    }
    std::filesystem::remove("TAVUSERS.DAT");
    EXPECT_FALSE(TextFile::holdsExactly("TAVUSERS.DAT", lines)) << "no file";
    // A line past the end of a piece read is compared across it.
    const std::string longLine(6000, 'y');
    writeFile("TAVUSERS.DAT", " 1 \r\n" + longLine + "\r\n");
    EXPECT_TRUE(TextFile::holdsExactly("TAVUSERS.DAT", {" 1 ", longLine}));
    EXPECT_FALSE(TextFile::holdsExactly("TAVUSERS.DAT", {" 1 ", longLine + "y"}));
}

TEST_F(TextFileTest, ReadNumberTakesTheRestOfItsLine) {
    // A comma ends a number just as a line end does, and what follows it is left for the next
    // read. An empty line or text without a leading number gives 0, and "12abc " gives 12, the
    // rest up to the comma being thrown away.
    const struct {
        std::string bytes;
        float value;
    } cases[] = {
        {"12\r\nNEXT\r\n", 12},  {" 12 \r\nNEXT\r\n", 12},  {"12,NEXT\r\n", 12},
        {"12\nNEXT\n", 12},      {"  12   \rNEXT", 12},      {"-3.5\r\nNEXT", -3.5f},
        {"\r\nNEXT", 0},         {"abc\r\nNEXT", 0},        {"12abc ,NEXT", 12},
    };
    for (const auto& c : cases) {
        writeFile("NUM.TXT", c.bytes);
        TextFile::openInput(1, "NUM.TXT");
        // Exact comparison is fine here: the whole numbers and -3.5 have exact float values.
        EXPECT_EQ(TextFile::readNumber(1), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(TextFile::readLine(1), "NEXT") << testing::PrintToString(c.bytes);
        TextFile::close(1);
    }
}

TEST_F(TextFileTest, ReadNumberAtTheEndIsError62) {
    // Unlike an empty line, which reads as 0, an empty file has no number to give. After "7\r\n"
    // the line end is already taken, so a second read finds the end; in "7,8" the 8 counts
    // although nothing ends it.
    const struct {
        std::string bytes;
        int numbers;  // read before the end
    } cases[] = {{"", 0}, {"\x1A" "5\r\n", 0}, {"7\r\n", 1}, {"7,8", 2}};
    for (const auto& c : cases) {
        writeFile("NUM.TXT", c.bytes);
        TextFile::openInput(1, "NUM.TXT");
        for (int i = 0; i < c.numbers; ++i) TextFile::readNumber(1);
        EXPECT_EQ(failureCode([] { TextFile::readNumber(1); }), ErrInputPastEnd) << testing::PrintToString(c.bytes);
    }
}

TEST_F(TextFileTest, AtEndBeforeThePhysicalEndOrCtrlZ) {
    writeFile("A.TXT", "x\r\n\x1Ay");
    TextFile::openInput(2, "A.TXT");
    EXPECT_FALSE(TextFile::atEnd(2));
    EXPECT_EQ(TextFile::readLine(2), "x");
    // Two bytes are still left in the file, but the next one is Ctrl-Z, which counts as the end.
    EXPECT_TRUE(TextFile::atEnd(2));
    TextFile::close(2);
}

TEST_F(TextFileTest, OpenFailuresLeaveTheFileNumbersFree) {
    std::filesystem::create_directory("FOLDER");
    // A missing file and a missing folder have different codes. Backslashes are ordinary
    // characters here, so the DOS path is one long name missing from the current folder, not a
    // path. The 300 letters exceed the usual limit of 255 bytes for a name.
    const struct {
        std::string name;
        int code;
    } cases[] = {
        {"MISSING.DAT", ErrFileNotFound},
        {std::string(300, 'A'), ErrBadFileName},
        {"NOFOLDER/DOOR.SYS", ErrPathNotFound},
        {"/no/such/folder/DOOR.SYS", ErrPathNotFound},
        {"FOLDER", ErrPathFileAccess},
        {"", ErrBadFileName},
        {"C:\\BBS\\TAVORIL\\DOOR.SYS", ErrFileNotFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureCode([&] { TextFile::openInput(1, c.name); }), c.code) << c.name;
        EXPECT_EQ(failureCode([&] { TextFile::openInput(2, c.name); }), c.code) << c.name;
    }
    // A bad target for output is reported when it is opened, before anything has been written.
    EXPECT_EQ(failureCode([] { TextFile::openOutput(1, "NOFOLDER/TAVUSERS.DAT"); }), ErrPathNotFound);
    EXPECT_EQ(failureCode([] { TextFile::openOutput(1, "FOLDER"); }), ErrPathFileAccess);

    // Both numbers are opened once more, which would fail if one of the failed opens above had
    // kept its number.
    writeFile("THERE.DAT", "ok\r\n");
    TextFile::openInput(1, "THERE.DAT");
    TextFile::openOutput(2, "OUT.DAT");
    EXPECT_EQ(TextFile::readLine(1), "ok");
}

TEST_F(TextFileTest, FileNumbersInUseOrOutOfRange) {
    writeFile("THERE.DAT", "ok\r\n");
    // The valid numbers are 1 and 2, so 0 and 3 test just outside both ends.
    EXPECT_EQ(failureCode([] { TextFile::openInput(3, "THERE.DAT"); }), ErrSubscriptOutOfRange);
    EXPECT_EQ(failureCode([] { TextFile::openInput(0, "THERE.DAT"); }), ErrSubscriptOutOfRange);
    TextFile::openInput(1, "THERE.DAT");
    EXPECT_EQ(failureCode([] { TextFile::openInput(1, "THERE.DAT"); }), ErrPathFileAccess);
    // The failed open before this has dropped file 1, so the write meets a number with nothing
    // open.
    EXPECT_EQ(failureCode([] { TextFile::writeText(1, "x"); }), ErrPathFileAccess);
    EXPECT_EQ(failureCode([] { TextFile::readLine(2); }), ErrPathFileAccess);
}

TEST_F(TextFileTest, OutputIsInvisibleUntilClose) {
    writeFile("TAVUSERS.DAT", "old\r\n");
    TextFile::openOutput(1, "TAVUSERS.DAT");
    std::string lines;
    for (int i = 0; i < 1000; ++i) {
        TextFile::writeText(1, std::string(100, 'n'));
        TextFile::endLine(1);
        lines += std::string(100, 'n') + "\r\n";
    }
    EXPECT_EQ(readFile("TAVUSERS.DAT"), "old\r\n");
    TextFile::close(1);
    EXPECT_EQ(readFile("TAVUSERS.DAT"), lines);
    EXPECT_EQ(folderEntries(), (Lines{"TAVUSERS.DAT"}));
}

TEST_F(TextFileTest, AbandonKeepsTheOldFileAndNoTemporary) {
    writeFile("TAVUSERS.DAT", "old\r\n");
    TextFile::openOutput(1, "TAVUSERS.DAT");
    // One output replaces a file and the other would create one: abandoning must restore nothing
    // in the first case and leave no NEW.DAT in the second.
    TextFile::openOutput(2, "NEW.DAT");
    TextFile::writeText(1, "new");
    TextFile::writeText(2, "new");
    TextFile::abandonAll();
    EXPECT_EQ(readFile("TAVUSERS.DAT"), "old\r\n");
    EXPECT_EQ(folderEntries(), (Lines{"TAVUSERS.DAT"}));
}

TEST_F(TextFileTest, CloseAllCommitsEveryOutput) {
    TextFile::openOutput(1, "ONE.DAT");
    TextFile::openOutput(2, "TWO.DAT");
    TextFile::writeText(1, "1");
    TextFile::writeText(2, "2");
    TextFile::closeAll();
    // Closing adds no line end: the file holds just the text written.
    EXPECT_EQ(readFile("ONE.DAT"), "1");
    EXPECT_EQ(readFile("TWO.DAT"), "2");
    EXPECT_EQ(folderEntries(), (Lines{"ONE.DAT", "TWO.DAT"}));
}

TEST_F(TextFileTest, ModesOfNewAndReplacedFiles) {
    // The mask is fixed so that the expected modes do not depend on who runs the test: 0666
    // without 022 is 0644. It belongs to the whole process, so it is put back at the end.
    const mode_t previous = ::umask(022);
    TextFile::openOutput(1, "SECRET.CFG", FileAccess::OwnerOnly);
    TextFile::openOutput(2, "SHARED.DAT", FileAccess::Shared);
    TextFile::closeAll();
    EXPECT_EQ(modeOf("SECRET.CFG"), 0600u);
    EXPECT_EQ(modeOf("SHARED.DAT"), 0644u);

    // A replaced shared file keeps the mode the SYSOP gave it; an owner-only
    // one is owner-only whatever it was before.
    ::chmod("SHARED.DAT", 0660);
    ::chmod("SECRET.CFG", 0644);
    TextFile::openOutput(1, "SECRET.CFG", FileAccess::OwnerOnly);
    TextFile::openOutput(2, "SHARED.DAT", FileAccess::Shared);
    TextFile::closeAll();
    EXPECT_EQ(modeOf("SECRET.CFG"), 0600u);
    // 0660 cannot come from the mask, which would give 0644, so it must have been taken over from
    // the replaced file.
    EXPECT_EQ(modeOf("SHARED.DAT"), 0660u);
    ::umask(previous);
}

// A link in a data file's place, made by anyone who can write the folder,
// points the program at a file of somebody else's: it is neither read nor
// written through. A save replaces the link itself and takes nothing from
// the file it named (no mode, no owner).
TEST_F(TextFileTest, ALinkInAFilesPlaceIsNeverReadOrWrittenThrough) {
    std::filesystem::create_directory("elsewhere");
    writeFile("elsewhere/TAVUSERS.DAT", "old\r\n");
    ::chmod("elsewhere/TAVUSERS.DAT", 0666);
    std::filesystem::create_symlink("elsewhere/TAVUSERS.DAT", "TAVUSERS.DAT");
    std::filesystem::create_symlink("nowhere", "DANGLING.DAT");

    EXPECT_EQ(failureCode([] { TextFile::openInput(1, "TAVUSERS.DAT"); }), ErrPathFileAccess);
    // Following this link would find no file at all; the access error shows that the link itself
    // was refused.
    EXPECT_EQ(failureCode([] { TextFile::openInput(1, "DANGLING.DAT"); }), ErrPathFileAccess);

    const mode_t previous = ::umask(022);
    TextFile::openOutput(1, "TAVUSERS.DAT");
    TextFile::writeText(1, "new");
    TextFile::close(1);
    ::umask(previous);
    // modeOf and readFile on this name mean the new file only if the link is gone, so that is
    // checked first.
    EXPECT_FALSE(std::filesystem::is_symlink("TAVUSERS.DAT"));
    EXPECT_EQ(readFile("TAVUSERS.DAT"), "new");
    // The linked file has mode 0666, so 0644 shows that its mode was not copied.
    EXPECT_EQ(modeOf("TAVUSERS.DAT"), 0644u);
    EXPECT_EQ(readFile("elsewhere/TAVUSERS.DAT"), "old\r\n");
    EXPECT_EQ(folderEntries("elsewhere"), (Lines{"TAVUSERS.DAT"}));
}

// The host's drop file may be a link, or the descriptor it was handed on.
TEST_F(TextFileTest, TheDropFileMayBeALinkOrADescriptor) {
    writeFile("node1.sys", "COM0:\r\n");
    std::filesystem::create_symlink("node1.sys", "DOOR.SYS");
    TextFile::openInput(1, "DOOR.SYS", Links::Followed);
    EXPECT_EQ(TextFile::readLine(1), "COM0:");
    TextFile::close(1);

    const int fd = ::open("node1.sys", O_RDONLY);
    // On Linux an entry such as /dev/fd/5 is itself a link, so it needs Links::Followed just as
    // DOOR.SYS does.
    TextFile::openInput(1, "/dev/fd/" + std::to_string(fd), Links::Followed);
    EXPECT_EQ(TextFile::readLine(1), "COM0:");
    TextFile::close(1);
    ::close(fd);
}

// A FIFO would block the open until someone writes to it, a device such as
// /dev/zero would feed the reader without end: anything but a regular file
// fails at once, links followed or not.
TEST_F(TextFileTest, OnlyARegularFileIsRead) {
    ASSERT_EQ(::mkfifo("FIFO.CFG", 0600), 0);
    std::filesystem::create_directory("FOLDER");
    std::filesystem::create_symlink("FIFO.CFG", "LINK.SYS");
    // The write end stays open and nothing is written, so a reader that accepted the pipe would
    // wait forever.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    for (const char* name : {"FIFO.CFG", "/dev/zero", "/dev/null", "FOLDER"}) {
        EXPECT_EQ(failureCode([&] { TextFile::openInput(1, name); }), ErrPathFileAccess) << name;
        EXPECT_EQ(failureCode([&] { TextFile::openInput(1, name, Links::Followed); }), ErrPathFileAccess) << name;
    }
    // These are tried only with links followed: otherwise the link alone would be reason enough to
    // refuse them, and the type of its target would go untested.
    for (const std::string& name : {std::string("LINK.SYS"), "/dev/fd/" + std::to_string(fds[0])}) {
        EXPECT_EQ(failureCode([&] { TextFile::openInput(1, name, Links::Followed); }), ErrPathFileAccess) << name;
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

// Gives the id of a process that has ended. The wait matters: until it is reaped, an ended child
// still holds its id and would look alive.
pid_t deadProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(TextFileTest, StaleTemporariesOfKilledWritersAreRemoved) {
    const std::string stale = temporaryName("TAVUSERS.DAT", deadProcessId());
    // The parent process is running during the test, so its id stands for a writer still at work.
    const std::string live = temporaryName("TAVUSERS.DAT", ::getppid());
    const std::string held = temporaryName("TAVUSERS.DAT", deadProcessId());
    const std::string ownLeftover = temporaryName("TAVUSERS.DAT", ::getpid());
    const std::string otherFile = temporaryName("TAVORIL.CFG", deadProcessId());
    for (const auto& name : {stale, live, held, ownLeftover, otherFile, std::string(".TAVUSERS.DAT.x1.tmp")}) {
        writeFile(name, "junk");
    }
    // A writer on another machine shares no process ids with us, but holds
    // the lock on its temporary file.
    const int holder = ::open(held.c_str(), O_RDONLY);
    // The lock belongs to this open descriptor, so an attempt through another one conflicts with
    // it even within the same process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    TextFile::openOutput(1, "TAVUSERS.DAT");
    TextFile::writeText(1, "new");
    TextFile::close(1);
    ::close(holder);

    EXPECT_EQ(readFile("TAVUSERS.DAT"), "new");
    // Gone are the temporary of the dead process and the one bearing our own id. Kept are those of
    // a live process, of a lock holder and of another data file, and the name with "x1" where the
    // process id belongs.
    Lines expected{"TAVUSERS.DAT", live, held, otherFile, ".TAVUSERS.DAT.x1.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(), expected);
}

// The child writes against a file-size limit, which must show as a full
// disk (error 61) and not as a killed process.
TEST_F(TextFileTest, FullDiskIsError61AndTheOldFileStaysWhole) {
    const std::string old = crlfLines({" 1 ", "ROVER"});
    writeFile("TAVUSERS.DAT", old);
    for (const bool failsAtClose : {false, true}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in a child because a lowered hard limit cannot normally be raised again. Passing
            // the limit raises SIGXFSZ, which by default kills the process, so the writer has to
            // survive that to report an error.
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int code = failureCode([&] {
                TextFile::openOutput(1, "TAVUSERS.DAT");
                // Each value takes 62 bytes with its CR LF. 100 of them make 6200 bytes, just over
                // the limit, meant to fail only when close sends them out; 10000 make 620000,
                // meant to fail while still writing.
                const int values = failsAtClose ? 100 : 10000;
                for (int i = 0; i < values; ++i) {
                    TextFile::writeText(1, std::string(60, 'x'));
                    TextFile::endLine(1);
                }
                TextFile::close(1);
            });
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), ErrDiskFull);
        // The child has exited without any cleanup by the fixture, so the intact file and the
        // missing temporary are the work of the failure itself.
        EXPECT_EQ(readFile("TAVUSERS.DAT"), old);
        EXPECT_EQ(folderEntries(), (Lines{"TAVUSERS.DAT"}));
    }
}

}  // namespace
}  // namespace tavoril
