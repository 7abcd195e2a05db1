// Lines are taken from the read buffer a run at a time: a line end or a
// Ctrl-Z that falls on or around the edge of a buffer's worth of the file
// ends the line exactly as anywhere else. The database's lines are read
// many at a time (appendLines), the plain ones gathered straight from the
// buffer: every file gives the same lines that way as one at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

struct Read {
    std::vector<std::string> lines;
    int code = 0;  // the failure that ended the reading
    bool operator==(const Read&) const = default;
};

Read oneAtATime(const std::string& bytes) {
    test::writeFile("EDGE.TXT", bytes);
    TextFile::openInput(1, "EDGE.TXT");
    Read read;
    read.code = test::failureCode([&] {
        for (;;) read.lines.push_back(TextFile::readLine(1));
    });
    TextFile::abandonAll();
    return read;
}

// In batches of `batch` lines, into one text as the database is read.
Read inBatches(const std::string& bytes, std::size_t batch) {
    test::writeFile("EDGE.TXT", bytes);
    TextFile::openInput(1, "EDGE.TXT");
    std::string text;
    text.reserve(bytes.size() + 16);
    std::vector<std::uint32_t> ends;
    Read read;
    read.code = test::failureCode([&] {
        for (;;) TextFile::appendLines(1, text, ends, batch);
    });
    TextFile::abandonAll();
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::size_t start = i == 0 ? 0 : ends[i - 1];
        read.lines.push_back(text.substr(start, ends[i] - start));
    }
    return read;
}

// The lines of the file, read one at a time; read in batches of 1, 8 and
// 18 they must be the same, and end with the same failure.
std::vector<std::string> linesOf(const std::string& bytes) {
    const Read read = oneAtATime(bytes);
    EXPECT_EQ(read.code, ErrInputPastEnd);
    for (std::size_t batch : {1, 8, 18}) EXPECT_EQ(inBatches(bytes, batch), read) << "in batches of " << batch;
    return read.lines;
}

// The buffer holds 4096 bytes. A line before them keeps the lines that end
// around its edge within the longest line a file may hold.
TEST(TextFileBuffer, LineEndsAndCtrlZAroundTheEdgeOfABuffer) {
    test::TempDir dir;
    const std::string pad(1000, 'p');
    const std::string before = pad + "\r\n";
    for (std::size_t n = 4090; n <= 4100; ++n) {
        // The line ends n bytes into the file.
        const std::string first(n - before.size(), 'a');
        using Lines = std::vector<std::string>;
        EXPECT_EQ(linesOf(before + first + "\r\nb\r\n"), (Lines{pad, first, "b"})) << n;
        EXPECT_EQ(linesOf(before + first + "\n\rb"), (Lines{pad, first, "", "b"})) << n;
        EXPECT_EQ(linesOf(before + first + "\x1A" "after"), (Lines{pad, first})) << n;
        EXPECT_EQ(linesOf(before + "x\r\n" + first.substr(3) + "\rlast"), (Lines{pad, "x", first.substr(3), "last"})) << n;
    }
}

// A line is looked at sixteen bytes at a time: each byte that stops it
// stops it at every place in such a step, among bytes next to it in value
// and bytes above 127.
TEST(TextFileBuffer, EveryStopAtEveryPlaceOfAStep) {
    test::TempDir dir;
    const std::string filler = "\x0c\x0e\x19\x1b\x09\x01\x7f\x80\xff\xda\x8d\x8a\x9a Az";
    using Lines = std::vector<std::string>;
    for (std::size_t place = 0; place <= 40; ++place) {
        std::string before;
        while (before.size() < place) before += filler[before.size() % filler.size()];
        EXPECT_EQ(linesOf(before + "\r\nnext\r\n"), (Lines{before, "next"})) << place;
        EXPECT_EQ(linesOf(before + "\rnext"), (Lines{before, "next"})) << place;
        EXPECT_EQ(linesOf(before + "\nnext"), (Lines{before, "next"})) << place;
        EXPECT_EQ(linesOf(before + std::string(1, '\0') + "next"), (Lines{before + " next"})) << place;
        // Ctrl-Z or the end of the file right at the start leave no line.
        const Lines ended = place == 0 ? Lines{} : Lines{before};
        EXPECT_EQ(linesOf(before + "\x1A" "next\r\n"), ended) << place;
        EXPECT_EQ(linesOf(before), ended) << place;
    }
}

// Lines longer than the room a batch gathers them in, up to the longest a
// file may hold; one longer than that is error 9 either way.
TEST(TextFileBuffer, LongLinesInBatches) {
    test::TempDir dir;
    using Lines = std::vector<std::string>;
    for (std::size_t length : {1000u, 1007u, 1008u, 1009u, 2047u, 4096u}) {
        const std::string line(length, 'x');
        EXPECT_EQ(linesOf(test::crlfLines({"a", line, "b", line})), (Lines{"a", line, "b", line})) << length;
    }
    const std::string tooLong = "a\r\n" + std::string(4097, 'x') + "\r\nb\r\n";
    EXPECT_EQ(oneAtATime(tooLong).code, ErrSubscriptOutOfRange);
    for (std::size_t batch : {1, 8, 18}) EXPECT_EQ(inBatches(tooLong, batch), oneAtATime(tooLong)) << batch;
}

// Files of short lines with every kind of line end, NULs, Ctrl-Z and long
// lines, from fixed seeds and fresh ones.
TEST(TextFileBuffer, RandomFilesReadAlikeInBatches) {
    test::TempDir dir;
    std::vector<unsigned> seeds = {1, 2, 3, 4, 5, 20270104};
    std::random_device fresh;
    for (int i = 0; i < 20; ++i) seeds.push_back(fresh());
    for (unsigned seed : seeds) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::string bytes;
        while (bytes.size() < 9000) {
            const int length = below(12) == 0 ? below(5000) : below(70);
            for (int i = 0; i < length; ++i) bytes += below(60) == 0 ? '\0' : static_cast<char>('a' + below(26));
            static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\x1A"};
            bytes += ends[below(8)];
        }
        const Read read = oneAtATime(bytes);
        for (std::size_t batch : {1, 8, 18}) {
            EXPECT_EQ(inBatches(bytes, batch), read) << "in batches of " << batch;
            if (::testing::Test::HasFailure()) {
                std::cout << "A random file read otherwise in batches: seed " << seed << "\n";
                return;
            }
        }
    }
}

}  // namespace
}  // namespace tavoril
