// Lines are taken from the read buffer a run at a time: a line end or a
// Ctrl-Z that falls on or around the edge of a buffer's worth of the file
// ends the line exactly as anywhere else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    test::writeFile("EDGE.TXT", bytes);
    TextFile::openInput(1, "EDGE.TXT");
    std::vector<std::string> lines;
    const int code = test::failureCode([&] {
        for (;;) lines.push_back(TextFile::readLine(1));
    });
    TextFile::abandonAll();
    EXPECT_EQ(code, ErrInputPastEnd);
    return lines;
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

}  // namespace
}  // namespace tavoril
